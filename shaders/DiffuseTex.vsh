#version 330 core
// Textured meshes, placed by the mesh's world matrix and the camera's view-projection matrix, with
// the first set of texture coordinates. The colour that tints the texture is worked out as for
// untextured meshes (Diffuse.vsh): vertex colours as they are, else the material's colour, lit
// by an ambient term and one directional light where the mesh has normals.

layout(location = 0) in vec3 Position;
layout(location = 3) in vec3 Normal;
layout(location = 4) in vec4 Diffuse;
layout(location = 8) in vec2 TexCoord0;

uniform mat4 ViewProjMatrix;
uniform mat4 WorldMatrix;
uniform vec4 MaterialColour;   // the primitive's material, as its diffuse mode says
uniform vec4 LightDirection;   // towards the light, in world space
// x: 1 shows the material colour in place of vertex colours; y: 1 lights it. Left at zero, as
// by a program that sets only the matrices, the shader shows the vertex colour.
uniform vec4 Shading;

out vec4 vColour;
out vec2 vTexCoord0;

const float kAmbient = 0.35;
const float kDirectional = 0.65;

vec4 MaterialLit() {
    if (Shading.y < 0.5) return MaterialColour;
    vec3 normal = mat3(WorldMatrix) * Normal;
    // A zero normal has no direction to light: it keeps the ambient share.
    normal = dot(normal, normal) > 0.0 ? normalize(normal) : vec3(0.0);
    float light = kAmbient + kDirectional * max(dot(normal, LightDirection.xyz), 0.0);
    return vec4(MaterialColour.rgb * light, MaterialColour.a);
}

void main() {
    gl_Position = ViewProjMatrix * WorldMatrix * vec4(Position, 1.0);
    vColour = Shading.x > 0.5 ? MaterialLit() : Diffuse;
    vTexCoord0 = TexCoord0;
}
