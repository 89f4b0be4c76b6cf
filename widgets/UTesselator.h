#ifndef UTESSELATOR_H
#define UTESSELATOR_H

// Splits the polygons of the panel into triangles for drawing.
class UTesselator
{
public:
    virtual ~UTesselator();

    // Created on first use; deleting it clears the instance.
    static UTesselator* instance();
    static bool exists();

private:
    UTesselator() = default;

    static UTesselator* s_pInstance;
};

#endif // UTESSELATOR_H
