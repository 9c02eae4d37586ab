#pragma once

namespace mora {

class IModel;

// A loaded mesh; it makes and owns models, and lets a program walk its triangles and vertices.
// Positions are three floats x, y, z. Owned by the engine.
class IMesh {
public:
    virtual ~IMesh() = default;

    // A new model of this mesh at the world position; null on failure.
    virtual IModel* CreateModel(float x, float y, float z) = 0;
    virtual void RemoveModel(IModel* model) = 0;

    virtual int GetNumTriangles() = 0;
    virtual void BeginEnumTriangles() = 0;
    // The next triangle's three corner positions; false when exhausted.
    virtual bool GetTriangle(float first[3], float second[3], float third[3]) = 0;
    virtual void EndEnumTriangles() = 0;

    virtual int GetNumVertices() = 0;
    virtual void BeginEnumVertices() = 0;
    // The next vertex position; false when exhausted.
    virtual bool GetVertex(float position[3]) = 0;
    virtual void EndEnumVertices() = 0;

    // Frames in the mesh's hierarchy.
    virtual int GetNumNodes() = 0;
};

}  // namespace mora
