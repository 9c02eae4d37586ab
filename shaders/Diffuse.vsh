#version 330 core
// Untextured meshes: the vertex colour (opaque white when the mesh has none), placed by the
// mesh's world matrix and the camera's view-projection matrix.

layout(location = 0) in vec3 Position;
layout(location = 3) in vec3 Normal;
layout(location = 4) in vec4 Diffuse;

uniform mat4 ViewProjMatrix;
uniform mat4 WorldMatrix;

out vec4 vColour;

void main() {
    gl_Position = ViewProjMatrix * WorldMatrix * vec4(Position, 1.0);
    vColour = Diffuse;
}
