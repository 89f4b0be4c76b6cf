#ifndef MSESSION_H
#define MSESSION_H

#include <QString>

#include <memory>

class CComposite;
class HRoot;
class IComposite;
class MProject;

// The open project: the design tree, the panel tree, the connections to
// the design's devices and the project record, with the files they were
// read from. The collaborators that open, show and take it online work on
// it; none of them owns it.
class MSession
{
public:
    MSession();
    ~MSession();
    MSession(const MSession&) = delete;
    MSession& operator=(const MSession&) = delete;

    // Makes the trees, the connection set and the record where they do not
    // exist yet.
    void createRoots();
    HRoot* designRoot() const { return m_pDesignRoot.get(); }
    CComposite* panelRoot() const { return m_pPanelRoot.get(); }
    IComposite* connections() const { return m_pConnections.get(); }
    MProject* project() const { return m_pProject.get(); }
    // Whether a control of the panel is bound to a device: only then is
    // there anything to go online to or to send.
    bool hasBoundControl() const;

    // The design file read last; empty while no design has been read.
    const QString& designPath() const { return m_designPath; }
    void setDesignPath(const QString& path) { m_designPath = path; }
    // The file open, as the user chose it; empty with none open.
    const QString& panelPath() const { return m_panelPath; }
    void setPanelPath(const QString& path) { m_panelPath = path; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // The panel goes before the design its controls are bound to.
    void releaseTrees();
    void releaseRecords();

private:
    std::unique_ptr<HRoot> m_pDesignRoot;
    std::unique_ptr<CComposite> m_pPanelRoot;
    std::unique_ptr<IComposite> m_pConnections;
    std::unique_ptr<MProject> m_pProject;
    QString m_designPath;
    QString m_panelPath;
    bool m_modified = false;
};

#endif // MSESSION_H
