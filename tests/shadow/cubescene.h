#ifndef TEST_CUBESCENE_H
#define TEST_CUBESCENE_H
//------------------------------------------------------------------------------
//  The scene of the cube shadow tests: the xmeshtool cube floating with
//  its centre at y = 2 over the ground y = 0, seen from (0, 6, 6); the
//  lights with what the caster writes for them, and ground points under
//  the cube (that the camera sees below it) and beside it.
//------------------------------------------------------------------------------
#include "mathlib/matrix.h"
#include "mathlib/vector.h"
#include <string>
#include <vector>

struct CubeShadowCase {
    bool zfail;
    vector3 light;
    int pairs;
    int coords;
};

inline const CubeShadowCase CubeShadowCases[] = {
    // Straight down: the bottom is dark, its four edges the silhouette.
    {false, vector3(0, 1, 0), 4, 12},
    // The sides plus the ten lit triangles (top and sides), each once.
    {true, vector3(0, 1, 0), 4, 12 + 30},
    // From a corner: three dark faces and a six-edge silhouette.
    {false, vector3(1, 1, 1), 6, 18},
    {true, vector3(1, 1, 1), 6, 18 + 18},
};

inline const std::vector<vector3> CubeUnder = {vector3(0, 0, 0), vector3(0.4f, 0, 0.4f), vector3(-0.4f, 0, -0.3f)};
// Not behind the cube as the camera sees it: the open top of a z-pass
// volume is closed by the cube itself.
inline const std::vector<vector3> CubeBeside = {vector3(1.5f, 0, 0), vector3(1, 0, -2), vector3(-2, 0, 1)};

inline matrix44 CubeCamera()
{
    matrix44 camera;
    camera.SetTranslation(vector3(0, 6, 6));
    camera.LookAt(vector3(0, 0, 0), vector3(0, 1, 0));
    return camera;
}

inline matrix44 CubeModel()
{
    matrix44 model;
    model.SetTranslation(vector3(0, 2, 0));
    return model;
}

inline std::string CubeTrace(const CubeShadowCase& k)
{
    return std::string(k.zfail ? "z-fail " : "z-pass ") + std::to_string(k.pairs);
}

#endif
