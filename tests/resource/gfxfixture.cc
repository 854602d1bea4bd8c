#include "resource/gfxfixture.h"
#include "resource/xresourcepackage.h"
#include "gfx2/xgfxpackage.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(TestMesh, "xmesh2");
X_IMPLEMENT_CLASS_NOCMDS(TestTexture, "xtexture2");
X_IMPLEMENT_CLASS_NOCMDS(TestGfxServer, "xgfxserver2");

TestMesh::~TestMesh()
{
    // Unloads here, while the object is still a TestMesh, so that the virtual UnloadResource
    // reaches this class and frees the arrays.
    if (this->IsLoaded()) this->Unload();
}

void TestMesh::UnloadResource()
{
    // The base unload runs first. The pointers are then zeroed so the assertions in
    // CreateVertexBuffer and CreateIndexBuffer hold on the next load.
    xMesh2::UnloadResource();
    delete[] this->vertices;
    delete[] this->indices;
    this->vertices = 0;
    this->indices = 0;
}

void TestMesh::CreateVertexBuffer()
{
    x_assert(!this->vertices && this->vertexBufferByteSize > 0);
    // Four bytes per float: a byte size of 768 (24 vertices of width 8) gives 192 floats.
    this->vertices = new float[this->vertexBufferByteSize / 4];
}

void TestMesh::CreateIndexBuffer()
{
    x_assert(!this->indices && this->indexBufferByteSize > 0);
    // Two bytes per ushort: 36 indices take 72 bytes.
    this->indices = new ushort[this->indexBufferByteSize / 2];
}

TestTexture::~TestTexture()
{
    if (this->IsLoaded()) this->Unload();
}

bool TestTexture::LoadResource()
{
    // Counted before the name check, so failed loads are counted too.
    this->loads++;
    // "broken" anywhere in the path fails the load and leaves the state unchanged.
    if (strstr(this->GetFilename().Get(), "broken")) return false;
    this->SetState(Valid);
    return true;
}

void TestTexture::UnloadResource()
{
    this->SetState(Unloaded);
}

xMesh2* TestGfxServer::NewMesh(const char* name)
{
    return static_cast<xMesh2*>(xResourceServer::Instance()->NewResource("testmesh", name, xResource::Mesh));
}

xMeshArray* TestGfxServer::NewMeshArray(const char* name)
{
    return static_cast<xMeshArray*>(xResourceServer::Instance()->NewResource("xmesharray", name, xResource::Mesh));
}

xTexture2* TestGfxServer::NewTexture(const char* name)
{
    return static_cast<xTexture2*>(xResourceServer::Instance()->NewResource("testtexture", name, xResource::Texture));
}

void TestGfxServer::DrawShape(int type, const matrix44& model, const vector4& color)
{
    xGfxServer2::DrawShape(type, model, color);
    // The base server draws first, and the shape type is then appended, so tests can check which
    // shapes were drawn and in what order.
    this->shapes.push_back(type);
}

void AddGfxTestClasses(xKernelServer* ks)
{
    X_ADD_MODULE(ks, TestMesh, "testmesh");
    X_ADD_MODULE(ks, TestTexture, "testtexture");
    X_ADD_MODULE(ks, TestGfxServer, "testgfxserver");
}

void GfxTest::SetUp()
{
    KernelTest::SetUp();
    ks->SetLogHandler(&log);
    x_addresourcepackage(ks);
    x_addgfxpackage(ks);
    AddGfxTestClasses(ks);
    rs = static_cast<xResourceServer*>(ks->New("xresourceserver", "/sys/servers/resource"));
    gfx = static_cast<TestGfxServer*>(ks->New("testgfxserver", "/sys/servers/gfx"));
}

void GfxTest::TearDown()
{
    // The HasInstance checks let a test release a server itself without a double release here.
    if (xGfxServer2::HasInstance()) xGfxServer2::Instance()->Release();
    if (xResourceServer::HasInstance()) xResourceServer::Instance()->Release();
    ks->SetLogHandler(nullptr);
    KernelTest::TearDown();
}
