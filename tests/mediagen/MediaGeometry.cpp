#include "MediaGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "LogCapture.h"
#include "Vekt-Render/CResourceManager.h"
#include "Vekt-Render/DirectX/CImportXFile.h"

namespace mediagen_test {

namespace {

// Stands in for a texture: the importer only asks the manager where a texture's file is.
class CTextureFile : public vekt::CResource {
public:
    CTextureFile(vekt::IRenderDevice*, const vekt::SResourceSpec& description) : CResource(description) {}
};

Point Cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

struct SLayoutOffsets {
    std::uint32_t stride = 0;
    bool normals = false, uvs = false;
};

SLayoutOffsets Offsets(const vekt::SMeshDataStruct& layout) {
    SLayoutOffsets offsets;
    for (const vekt::SMeshDataType& element : layout) {
        offsets.normals |= element.usage == vekt::kNormal;
        offsets.uvs |= element.usage == vekt::kTexCoord;
    }
    offsets.stride = vekt::MeshDataStructSize(layout);
    return offsets;
}

void AddSubMesh(const vekt::SSubMesh& subMesh, const Point& offset, SGeometry& geometry) {
    const SLayoutOffsets layout = Offsets(subMesh.vertexLayout);
    ASSERT_EQ(subMesh.vertexLayout.front().usage, vekt::kPosition0);
    geometry.hasNormals = layout.normals;
    geometry.hasTextureCoordinates = layout.uvs;
    const std::size_t first = geometry.vertices.size();
    for (std::uint32_t i = 0; i < subMesh.numVertices; ++i) {
        Point position;
        std::memcpy(position.data(), subMesh.vertexData.get() + std::size_t{i} * layout.stride, sizeof(position));
        for (int axis = 0; axis < 3; ++axis) position[axis] += offset[axis];
        geometry.vertices.push_back(position);
    }
    for (const vekt::SMeshFace& face : subMesh.faces) {
        STriangle triangle;
        for (int k = 0; k < 3; ++k) triangle.corners[k] = geometry.vertices[first + face.vertices[k]];
        triangle.material = face.material;
        geometry.triangles.push_back(triangle);
    }
}

}  // namespace

Point STriangle::FrontNormal() const {
    return Cross(Subtract(corners[1], corners[0]), Subtract(corners[2], corners[0]));
}

Point STriangle::Centre() const {
    Point centre{};
    for (const Point& corner : corners) {
        for (int axis = 0; axis < 3; ++axis) centre[axis] += corner[axis] / 3.0f;
    }
    return centre;
}

SGeometry ImportModel(const std::string& folder, const std::string& file, const Point& offset) {
    testing_support::CLogCapture log;
    vekt::CResourceManager resources(nullptr);
    resources.RegisterResourceType<CTextureFile>("Texture", "");
    resources.AddFolder(folder, "");
    vekt::CImportXFile importer(&resources);
    SGeometry geometry;
    EXPECT_EQ(importer.ImportFile(folder + "/" + file), vekt::kOK) << file;
    for (std::uint32_t i = 0; i < importer.GetNumSubMeshes(); ++i) {
        vekt::SSubMesh subMesh;
        EXPECT_EQ(importer.GetSubMesh(i, subMesh), vekt::kOK) << file;
        AddSubMesh(subMesh, offset, geometry);
    }
    for (std::uint32_t i = 0; i < importer.GetNumMaterials(); ++i) {
        vekt::SMaterial material;
        importer.GetMaterial(i, material);
        SMaterialUse use;
        if (!material.textureStages.empty()) use.textureFile = material.textureStages[0].textureFile;
        use.cullMode = material.renderState.CullMode();
        use.alphaTest = material.renderState.AlphaTest();
        use.blendMode = material.renderState.BlendMode();
        geometry.materials.push_back(use);
    }
    EXPECT_TRUE(log.lines.empty()) << file << ": " << log.lines.front();
    return geometry;
}

bool RayHits(const Point& origin, const Point& direction, const STriangle& triangle) {
    const Point edge1 = Subtract(triangle.corners[1], triangle.corners[0]);
    const Point edge2 = Subtract(triangle.corners[2], triangle.corners[0]);
    const Point p = Cross(direction, edge2);
    const float determinant = Dot(edge1, p);
    if (std::abs(determinant) < 1e-12f) return false;
    const Point toOrigin = Subtract(origin, triangle.corners[0]);
    const float u = Dot(toOrigin, p) / determinant;
    if (u < 0.0f || u > 1.0f) return false;
    const Point q = Cross(toOrigin, edge1);
    const float v = Dot(direction, q) / determinant;
    if (v < 0.0f || u + v > 1.0f) return false;
    return Dot(edge2, q) / determinant > 0.0f;
}

bool CoversFromAbove(const STriangle& triangle, float x, float z) {
    float sides[3];
    for (int k = 0; k < 3; ++k) {
        const Point& a = triangle.corners[k];
        const Point& b = triangle.corners[(k + 1) % 3];
        sides[k] = (b[0] - a[0]) * (z - a[2]) - (b[2] - a[2]) * (x - a[0]);
    }
    return (sides[0] >= 0.0f && sides[1] >= 0.0f && sides[2] >= 0.0f) ||
           (sides[0] <= 0.0f && sides[1] <= 0.0f && sides[2] <= 0.0f);
}

// A Fibonacci spiral over the unit sphere.
std::vector<Point> EvenDirections(int count) {
    std::vector<Point> directions;
    const float golden = 3.14159265f * (3.0f - std::sqrt(5.0f));
    for (int i = 0; i < count; ++i) {
        const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        const float across = std::sqrt(1.0f - y * y);
        const float angle = golden * static_cast<float>(i);
        directions.push_back({across * std::cos(angle), y, across * std::sin(angle)});
    }
    return directions;
}

float Distance(const Point& a, const Point& b) {
    const Point d = Subtract(a, b);
    return std::sqrt(Dot(d, d));
}

float Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Point Subtract(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

}  // namespace mediagen_test
