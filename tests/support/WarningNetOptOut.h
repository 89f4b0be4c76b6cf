#ifndef WARNINGNETOPTOUT_H
#define WARNINGNETOPTOUT_H

namespace sra::test {

// Takes the warning net off while it lives, by name, for a test that has to
// switch warnings off by filter rules or install a message handler that
// does not pass them on (the build lets a test file install a handler only
// through WarningLog or beside one of these). It tells so on the test's
// output, with its reason.
class WarningNetOptOut
{
public:
    explicit WarningNetOptOut(const char* reason);
    ~WarningNetOptOut();
    WarningNetOptOut(const WarningNetOptOut&) = delete;
    WarningNetOptOut& operator=(const WarningNetOptOut&) = delete;
};

} // namespace sra::test

#endif // WARNINGNETOPTOUT_H
