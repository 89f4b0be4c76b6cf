#ifndef ISIGNALNESTING_H
#define ISIGNALNESTING_H

#include <memory>

// Tells a transport whether it runs inside one of its socket's signals, where
// the socket must not be deleted. A Scope outlives the transport safely: the
// transport may well be deleted by what the signal calls.
class ISignalNesting
{
public:
    class Scope
    {
    public:
        explicit Scope(const ISignalNesting& nesting)
            : m_depth(nesting.m_depth)
        {
            ++*m_depth;
        }
        ~Scope() { --*m_depth; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::shared_ptr<int> m_depth;
    };

    bool isInside() const { return *m_depth > 0; }

private:
    std::shared_ptr<int> m_depth = std::make_shared<int>(0);
};

#endif // ISIGNALNESTING_H
