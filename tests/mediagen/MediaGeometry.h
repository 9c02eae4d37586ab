#pragma once
// The shape of an imported model, in the game's world: its triangles with their materials, and
// the geometric questions the media tests ask of them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mediagen_test {

using Point = std::array<float, 3>;

struct STriangle {
    Point corners[3];
    std::uint32_t material = 0;

    // The normal of the side the engine draws: corners run clockwise seen from it. Not unit length.
    Point FrontNormal() const;
    Point Centre() const;
};

struct SMaterialUse {
    std::string textureFile;  // "" without a texture
    unsigned cullMode = 0, alphaTest = 0, blendMode = 0;
};

struct SGeometry {
    std::vector<Point> vertices;
    std::vector<STriangle> triangles;
    std::vector<SMaterialUse> materials;
    bool hasNormals = false, hasTextureCoordinates = false;
};

// The model `file` of `folder` through the engine's importer, which finds its textures in the
// same folder, moved by `offset` as the game places it. Fails the calling test when the import is
// not clean: a result other than success, or anything written to the engine's log.
SGeometry ImportModel(const std::string& folder, const std::string& file, const Point& offset);

// Whether the ray from `origin` along `direction` meets the triangle.
bool RayHits(const Point& origin, const Point& direction, const STriangle& triangle);

// Whether (x, z) lies inside the triangle as seen from above.
bool CoversFromAbove(const STriangle& triangle, float x, float z);

// About `count` directions spread evenly over all of space.
std::vector<Point> EvenDirections(int count);

float Distance(const Point& a, const Point& b);
float Dot(const Point& a, const Point& b);
Point Subtract(const Point& a, const Point& b);

}  // namespace mediagen_test
