//------------------------------------------------------------------------------
//  xD3D9Server: the five debug shapes (box, cylinder, sphere, torus,
//  teapot), made when the device opens and drawn with the shape shader.
//
//  Every shape is a triangle list of positions and normals (the inputs of
//  the shape shader) with 16-bit indices, unit-sized around the origin so
//  that the model matrix scales and places it. Triangles wind
//  counter-clockwise seen from outside, the engine's front faces.
//------------------------------------------------------------------------------
#include "gfx2/gl/xd3d9server.h"
#include "resource/xshader2.h"
#include <epoxy/gl.h>
#include "mathlib/xmath.h"
#include <cmath>
#include <functional>
#include <vector>

namespace {

const float Pi = (float)X_PI;

// Positions and normals, six floats a vertex, and the triangles' indices.
struct ShapeGeometry {
    std::vector<float> vertices;
    std::vector<ushort> indices;

    int NumVertices() const { return (int)(this->vertices.size() / 6); }
    int AddVertex(const vector3& p, const vector3& n)
    {
        const float v[6] = {p.x, p.y, p.z, n.x, n.y, n.z};
        this->vertices.insert(this->vertices.end(), v, v + 6);
        return this->NumVertices() - 1;
    }
    vector3 Position(int i) const { return vector3(vertices[i * 6], vertices[i * 6 + 1], vertices[i * 6 + 2]); }
    vector3 Normal(int i) const { return vector3(vertices[i * 6 + 3], vertices[i * 6 + 4], vertices[i * 6 + 5]); }
    // A triangle turned, when needed, so that it winds counter-clockwise
    // seen from the side its vertex normals point to. Degenerate
    // triangles (at poles and on axes) are left out.
    void AddTriangle(int a, int b, int c)
    {
        vector3 pa = Position(a);
        vector3 face = (Position(b) - pa).Cross(Position(c) - pa);
        if (face.LengthSquared() < 1e-12f) return;
        vector3 n = Normal(a) + Normal(b) + Normal(c);
        if (face.Dot(n) < 0.0f) std::swap(b, c);
        this->indices.push_back((ushort)a);
        this->indices.push_back((ushort)b);
        this->indices.push_back((ushort)c);
    }
};

// A point of a surface and the point its outside faces away from (the
// centre of a sphere, the axis point of a ring, the centre line of a tube),
// or, where no such point exists, its outward normal.
struct SurfacePoint {
    vector3 position;
    vector3 inside;
    vector3 normal;
};
typedef std::function<SurfacePoint(float u, float v)> Surface;

vector3 Unit(vector3 v)
{
    v.Normalize();
    return v;
}

// A grid of (rows + 1) x (cols + 1) vertices over u and v in 0..1. The
// normal is the surface's own (the cross product of its tangents), turned
// to face away from the inside point; where the tangents vanish (a pole)
// it is taken a little further in.
void AddSurface(ShapeGeometry& g, int rows, int cols, const Surface& f)
{
    const float e = 1e-3f;
    int first = g.NumVertices();
    for (int i = 0; i <= rows; i++) {
        for (int j = 0; j <= cols; j++) {
            float u = (float)i / rows;
            float v = (float)j / cols;
            SurfacePoint p = f(u, v);
            if (p.normal.LengthSquared() > 0.0f) {
                g.AddVertex(p.position, Unit(p.normal));
                continue;
            }
            vector3 n;
            for (float du = 0.0f; du < 0.5f; du += 0.01f) {
                float uu = u < 0.5f ? u + du : u - du;
                float u0 = uu - e < 0.0f ? 0.0f : uu - e;
                float u1 = uu + e > 1.0f ? 1.0f : uu + e;
                vector3 tu = f(u1, v).position - f(u0, v).position;
                vector3 tv = f(uu, v + e).position - f(uu, v - e).position;
                n = tu.Cross(tv);
                if (n.LengthSquared() > 1e-14f) break;
            }
            n = Unit(n);
            if (n.Dot(p.position - p.inside) < 0.0f) n = -n;
            g.AddVertex(p.position, n);
        }
    }
    for (int i = 0; i < rows; i++) {
        for (int j = 0; j < cols; j++) {
            int a = first + i * (cols + 1) + j;
            int b = a + cols + 1;
            g.AddTriangle(a, b, b + 1);
            g.AddTriangle(a, b + 1, a + 1);
        }
    }
}

// A flat disc of the radius around the centre, facing along the normal.
void AddDisc(ShapeGeometry& g, const vector3& centre, float radius, const vector3& normal, int slices)
{
    vector3 a = Unit(normal.FindOrtho());
    vector3 b = normal.Cross(a);
    int c = g.AddVertex(centre, normal);
    int first = g.NumVertices();
    for (int j = 0; j < slices; j++) {
        float t = 2.0f * Pi * j / slices;
        g.AddVertex(centre + a * (radius * std::cos(t)) + b * (radius * std::sin(t)), normal);
    }
    for (int j = 0; j < slices; j++) g.AddTriangle(c, first + j, first + (j + 1) % slices);
}

void BuildBox(ShapeGeometry& g)
{
    // Each face: its normal and two axes along it, all of edge 1.
    static const float faces[6][9] = {
        {1, 0, 0, 0, 1, 0, 0, 0, 1},  {-1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 1, 0, 1, 0, 0, 0, 0, 1},
        {0, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 1, 1, 0, 0, 0, 1, 0},  {0, 0, -1, 1, 0, 0, 0, 1, 0},
    };
    for (const auto& f : faces) {
        vector3 n(f[0], f[1], f[2]), a(f[3], f[4], f[5]), b(f[6], f[7], f[8]);
        vector3 c = n * 0.5f;
        int v0 = g.AddVertex(c - a * 0.5f - b * 0.5f, n);
        int v1 = g.AddVertex(c + a * 0.5f - b * 0.5f, n);
        int v2 = g.AddVertex(c + a * 0.5f + b * 0.5f, n);
        int v3 = g.AddVertex(c - a * 0.5f + b * 0.5f, n);
        g.AddTriangle(v0, v1, v2);
        g.AddTriangle(v0, v2, v3);
    }
}

// Radii 1 and 1, length 1 along z, closed at both ends.
void BuildCylinder(ShapeGeometry& g, int slices, int stacks)
{
    AddSurface(g, stacks, slices, [](float u, float v) {
        float t = 2.0f * Pi * v;
        float z = u - 0.5f;
        return SurfacePoint{vector3(std::cos(t), std::sin(t), z), vector3(0, 0, z), vector3()};
    });
    AddDisc(g, vector3(0, 0, 0.5f), 1.0f, vector3(0, 0, 1), slices);
    AddDisc(g, vector3(0, 0, -0.5f), 1.0f, vector3(0, 0, -1), slices);
}

// Radius 1, poles on the z axis.
void BuildSphere(ShapeGeometry& g, int slices, int stacks)
{
    AddSurface(g, stacks, slices, [](float u, float v) {
        float a = Pi * u;
        float t = 2.0f * Pi * v;
        return SurfacePoint{vector3(std::sin(a) * std::cos(t), std::sin(a) * std::sin(t), std::cos(a)), vector3(), vector3()};
    });
}

// A tube of the inner radius swept round the z axis at the outer radius.
void BuildTorus(ShapeGeometry& g, float innerRadius, float outerRadius, int sides, int rings)
{
    AddSurface(g, rings, sides, [=](float u, float v) {
        float ring = 2.0f * Pi * u;
        float side = 2.0f * Pi * v;
        vector3 centre(outerRadius * std::cos(ring), outerRadius * std::sin(ring), 0.0f);
        vector3 out(std::cos(ring), std::sin(ring), 0.0f);
        return SurfacePoint{centre + out * (innerRadius * std::cos(side)) + vector3(0, 0, innerRadius * std::sin(side)),
                            centre, vector3()};
    });
}

// A tube around a curve in the xy plane, its radius changing along it.
void AddTube(ShapeGeometry& g, int rows, int cols, std::function<vector3(float)> curve,
             std::function<float(float)> radius)
{
    AddSurface(g, rows, cols, [=](float u, float v) {
        const float e = 1e-3f;
        vector3 c = curve(u);
        vector3 tangent = Unit(curve(u + e) - curve(u - e));
        vector3 side(0, 0, 1);
        vector3 normal = side.Cross(tangent);
        float t = 2.0f * Pi * v;
        float r = radius(u);
        return SurfacePoint{c + normal * (r * std::cos(t)) + side * (r * std::sin(t)), c, vector3()};
    });
}

// A teapot made of a turned body and lid with a knob, a spout and a
// handle, standing on y = -0.75 with its spout towards +x, about as large
// as the other shapes.
void BuildTeapot(ShapeGeometry& g)
{
    // Radius and height of the outline, bottom centre to knob top.
    static const float outline[][2] = {
        {0.0f, 0.0f},   {0.85f, 0.0f},  {1.0f, 0.08f},  {1.2f, 0.3f},   {1.32f, 0.55f}, {1.35f, 0.8f},
        {1.3f, 1.05f},  {1.18f, 1.28f}, {1.05f, 1.42f}, {1.0f, 1.45f},  {0.8f, 1.5f},   {0.5f, 1.58f},
        {0.18f, 1.66f}, {0.14f, 1.72f}, {0.24f, 1.82f}, {0.2f, 1.9f},   {0.08f, 1.96f}, {0.0f, 1.97f},
    };
    const int n = (int)(sizeof(outline) / sizeof(outline[0]));
    const float scale = 0.75f;
    const float bottom = -0.75f;
    auto at = [=](float u) {
        u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
        float s = u * (n - 1);
        int i = (int)s;
        if (i >= n - 1) i = n - 2;
        float f = s - i;
        return vector2(outline[i][0] + (outline[i + 1][0] - outline[i][0]) * f,
                       outline[i][1] + (outline[i + 1][1] - outline[i][1]) * f) *
               scale;
    };
    AddSurface(g, (n - 1) * 2, 24, [=](float u, float v) {
        vector2 p = at(u);
        // The outline runs out along the bottom, up the side and in over
        // the lid: outward is its direction turned a quarter clockwise.
        vector2 d = at(u + 1e-3f) - at(u - 1e-3f);
        float t = 2.0f * Pi * v;
        vector3 dir(std::cos(t), 0.0f, -std::sin(t));
        return SurfacePoint{vector3(p.x * dir.x, p.y + bottom, p.x * dir.z), vector3(),
                            dir * d.y + vector3(0.0f, -d.x, 0.0f)};
    });
    // The spout leaves the body low and rises to its tip.
    AddTube(
        g, 10, 12,
        [=](float t) {
            vector3 p0(0.8f, 0.3f, 0), p1(1.7f, 0.4f, 0), p2(2.05f, 1.3f, 0);
            float s = 1.0f - t;
            return (p0 * (s * s) + p1 * (2.0f * s * t) + p2 * (t * t)) * scale + vector3(0, bottom, 0);
        },
        [=](float t) { return (0.28f - 0.17f * t) * scale; });
    // The handle: an arc out from the back of the body.
    AddTube(
        g, 12, 10,
        [=](float t) {
            float a = -1.2f + 2.4f * t;
            return vector3(-1.2f - 0.5f * std::cos(a), 0.8f + 0.45f * std::sin(a), 0) * scale + vector3(0, bottom, 0);
        },
        [=](float) { return 0.09f * scale; });
}

} // namespace

bool xD3D9Server::MakeShapeMesh(int type)
{
    ShapeGeometry g;
    switch (type) {
    case BoxShape: BuildBox(g); break;
    case CylinderShape: BuildCylinder(g, 18, 1); break;
    case SphereShape: BuildSphere(g, 18, 6); break;
    case TorusShape: BuildTorus(g, 1.0f, 0.5f, 18, 12); break;
    default: BuildTeapot(g); break;
    }
    if (g.NumVertices() > 0xffff || g.indices.empty()) return false;
    ShapeMesh& m = this->shapeMeshes[type];
    glGenVertexArrays(1, &m.vertexArray);
    glGenBuffers(1, &m.vertexBuffer);
    glGenBuffers(1, &m.indexBuffer);
    GLint previous = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    glBindVertexArray(m.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(g.vertices.size() * sizeof(float)), g.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), (const void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), (const void*)(3 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(g.indices.size() * sizeof(ushort)), g.indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray((GLuint)previous);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m.numIndices = (int)g.indices.size();
    if (GL_NO_ERROR != glGetError()) {
        this->ReleaseShapeMesh(type);
        return false;
    }
    return true;
}

void xD3D9Server::ReleaseShapeMesh(int type)
{
    ShapeMesh& m = this->shapeMeshes[type];
    if (m.vertexArray) glDeleteVertexArrays(1, &m.vertexArray);
    if (m.vertexBuffer) glDeleteBuffers(1, &m.vertexBuffer);
    if (m.indexBuffer) glDeleteBuffers(1, &m.indexBuffer);
    m = ShapeMesh();
}

void xD3D9Server::CreateLineAndShapes()
{
    static const char* failures[NumShapes] = {
        "xD3D9Server::DeviceOpen(): D3DXCreateBox() failed!",
        "xD3D9Server::DeviceOpen(): D3DXCreateCylinder() failed!",
        "xD3D9Server::DeviceOpen(): D3DXCreateSphere() failed!",
        "xD3D9Server::DeviceOpen(): D3DXCreateTorus() failed!",
        "xD3D9Server::DeviceOpen(): D3DXCreateTeapot() failed!",
    };
    if (!this->MakeLineProgram()) X_GFXTRACE(0, "xD3D9Server::DeviceOpen(): D3DXCreateLine() failed!");
    for (int i = 0; i < NumShapes; i++) {
        // A shape that cannot be made is left out; the others still draw.
        if (!this->MakeShapeMesh(i)) X_GFXTRACE(0, failures[i]);
    }
}

void xD3D9Server::ReleaseLineAndShapes()
{
    for (int i = 0; i < NumShapes; i++) this->ReleaseShapeMesh(i);
    this->ReleaseLineProgram();
}

bool xD3D9Server::HasShapeMesh(int type) const
{
    return type >= 0 && type < NumShapes && 0 != this->shapeMeshes[type].vertexArray;
}

void xD3D9Server::BeginShapes()
{
    xGfxServer2::BeginShapes();
    // No shape shader after a failed reset or while the display is closed:
    // the brackets hold, nothing is drawn.
    xShader2* shader = this->refShapeShader.get_unsafe();
    this->shapeShaderBegun = (0 != shader);
    if (!shader) return;
    int numPasses = shader->Begin(true);
    x_assert2(1 == numPasses, "1 == numPasses");
}

void xD3D9Server::DrawShape(int type, const matrix44& model, const vector4& color)
{
    x_assert2(type >= 0 && type < NumShapes, "0 != this->shapeMeshes[type]");
    x_assert2(this->inBeginShapes, "this->inBeginShapes");
    xShader2* shader = this->refShapeShader.get_unsafe();
    if (!shader || !this->shapeShaderBegun) return;
    // A shape that could not be made was reported when the device opened.
    const ShapeMesh& mesh = this->shapeMeshes[type];
    if (!mesh.vertexArray) return;
    if (shader->IsParameterUsed(xShaderState::MatDiffuse)) shader->SetVector4(xShaderState::MatDiffuse, color);
    this->PushTransform(Model, model);
    shader->BeginPass(0);
    // The bound mesh stays bound for the server's next draw.
    GLint previous = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
    glBindVertexArray(mesh.vertexArray);
    glDrawElements(GL_TRIANGLES, mesh.numIndices, GL_UNSIGNED_SHORT, (const void*)0);
    int err = glGetError();
    glBindVertexArray((GLuint)previous);
    if (err) X_GFXTRACE(err, "DrawSubset() failed in xD3D9Server::DrawShape()");
    shader->EndPass();
    this->PopTransform(Model);
}

void xD3D9Server::EndShapes()
{
    xGfxServer2::EndShapes();
    xShader2* shader = this->refShapeShader.get_unsafe();
    if (shader && this->shapeShaderBegun) shader->End();
    this->shapeShaderBegun = false;
}
