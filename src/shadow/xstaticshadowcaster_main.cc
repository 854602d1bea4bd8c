//------------------------------------------------------------------------------
//  xStaticShadowCaster: a rigid caster; the coordinate mesh and the face
//  normals are made once at load.
//------------------------------------------------------------------------------
#include "shadow/xshadowcaster.h"
#include "kernel/xkernelserver.h"

// Starts with no normals and a count of zero, the state that ComputeFaceNormals asserts before it
// allocates.
X_IMPLEMENT_CLASS_NOCMDS(xStaticShadowCaster, "xshadowcaster");

xStaticShadowCaster::xStaticShadowCaster() : faceNormales(nullptr), numFaceNormales(0) {}

xStaticShadowCaster::~xStaticShadowCaster()
{
    // The base destructor would unload through the base slot only.
    if (this->IsLoaded()) this->Unload();
}

void xStaticShadowCaster::UnloadResource()
{
    // The base part is released first, then this class's own copy of the coordinates and its
    // normals.
    xShadowCaster::UnloadResource();
    ReleaseMesh(this->refCoordMesh);
    delete[] this->faceNormales;
    // Resetting the pointer and the count matters: ComputeFaceNormals asserts the pointer is null,
    // so a reload after this unload would otherwise stop there.
    this->faceNormales = nullptr;
    this->numFaceNormales = 0;
}

void xStaticShadowCaster::CopyFromMesh(xMesh2* sourceMesh)
{
    xShadowCaster::CopyFromMesh(sourceMesh);
    this->CopyCoordsInto(this->refCoordMesh, sourceMesh);
    // Runs last because it reads the coordinates just copied into refCoordMesh and sizes its array
    // by numFaces.
    this->ComputeFaceNormals();
}

void xStaticShadowCaster::ComputeFaceNormals()
{
    x_assert2(this->numFaces > 0, "this->numFaces > 0");
    x_assert2(0 == this->faceNormales, "0 == this->faceNormales");
    this->numFaceNormales = this->numFaces;
    // One normal per face, so a mesh of 12 faces gets an array of 12 vectors, freed again in
    // UnloadResource.
    this->faceNormales = new vector3[this->numFaceNormales];
    xMesh2* coordMesh = this->refCoordMesh.Get();
    const float* coords = coordMesh->LockVertices();
    x_assert2(coords, "coords");
    this->ComputeNormals(coords, this->faceNormales);
    // Each LockVertices here is paired with an unlock once the normals are written.
    coordMesh->UnlockVertices();
}

const vector3* xStaticShadowCaster::GetFaceNormals()
{
    x_assert2(0 != this->faceNormales, "0 != this->faceNormales");
    return this->faceNormales;
}

const float* xStaticShadowCaster::GetCoords()
{
    x_assert2(this->refCoordMesh.isvalid() && this->refCoordMesh->IsValid(),
              "this->refCoordMesh.isvalid() && this->refCoordMesh->IsValid()");
    // A read-only mesh hands out its memory copy: nothing to unlock.
    return this->refCoordMesh->LockVertices();
}

int xStaticShadowCaster::GetNumCoords()
{
    x_assert2(this->refCoordMesh.isvalid() && this->refCoordMesh->IsValid(),
              "this->refCoordMesh.isvalid() && this->refCoordMesh->IsValid()");
    return this->refCoordMesh->GetNumVertices();
}
