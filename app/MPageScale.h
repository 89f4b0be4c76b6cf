#ifndef MPAGESCALE_H
#define MPAGESCALE_H

class CComposite;
class QObject;

// The scale a panel is shown at: the view's height over the panel's own
// height in its file's units, so no file builds on what the last one or
// the last resize left.
class MPageScale
{
public:
    // Takes the height of a panel just read; forget() when none is open.
    void takePanel(const CComposite* pPanelRoot);
    void forget() { m_panelHeight = 0.0f; }

    // Reads the view's size and works the scale out against the panel's
    // height, or fallbackHeight with no panel; false when either is unusable.
    bool compute(const QObject* pView, float fallbackHeight);

    float scale() const { return m_scale; }
    float viewHeight() const { return m_viewHeight; }
    float viewWidth() const { return m_viewWidth; }
    // The screens' text size at this scale, never past an int.
    int textSize() const;

private:
    float m_scale = 1.0f;
    // The open panel's height in its file's units; 0 with no panel open.
    float m_panelHeight = 0.0f;
    float m_viewHeight = 0.0f;
    float m_viewWidth = 0.0f;
};

#endif // MPAGESCALE_H
