//------------------------------------------------------------------------------
//  A transform node saved and loaded back through the xscript program.
//------------------------------------------------------------------------------
#include "support/xtestprocess.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>

// Runs the xscript program on transformnode.tcl as a separate process, then checks both what it
// printed and the files it saved into the temporary directory.
TEST(SceneScript, ATransformNodeSavesInBaseToDerivedOrderAndLoadsBack)
{
    xtest::TempDir tmp;
    xtest::RunOptions options;
    options.tempHome = true;
    // Merged output puts stderr into r.out, so any script error appears in the failure messages
    // below.
    options.mergeOutput = true;
    // The script finds the directory to write a.n2, b.n2 and c.n2 through TMPDIR, so each run
    // writes into its own TempDir.
    options.env = {"TMPDIR=" + tmp.Path()};
    xtest::RunResult r = xtest::Run({X_HOME_DIR "/bin/linux/xscript", X_TEST_DATA_DIR "/scene/transformnode.tcl"}, options);
    // ASSERT stops here on a non-zero exit, so the file checks below never read files that a
    // failed run did not write.
    ASSERT_EQ(0, r.status) << r.out;
    // The printed values have one decimal place, while the saved files below have six, so the two
    // kinds of check need different strings.
    EXPECT_NE(std::string::npos, r.out.find("euler 90.0 0.0 0.0\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("position 1.0 2.0 3.0\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("priority -127\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("box 1.0 2.0 3.0 0.5 0.5 0.5\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("animator anim loop\n")) << r.out;

    std::ifstream in(tmp.File("a.n2"));
    std::stringstream text;
    text << in.rdbuf();
    // find() needs this whole block in one piece. Swapping any two commands, or writing the child
    // before the node's own commands, makes it fail.
    const std::string expected = ".setrenderpri -127\n"
                                 ".setlocalbox 1.000000 2.000000 3.000000 0.500000 0.500000 0.500000\n"
                                 ".addanimator \"anim\"\n"
                                 ".setposition 1.000000 2.000000 3.000000\n"
                                 ".seteuler 90.000000 0.000000 0.000000\n"
                                 ".setscale 2.000000 2.000000 2.000000\n"
                                 ".setscalepivot 1.000000 0.000000 0.000000\n"
                                 "new xtransformnode child\n";
    EXPECT_NE(std::string::npos, text.str().find(expected)) << text.str();
    // The tab shows that the animator's commands sit inside its own object block rather than the
    // transform node's.
    EXPECT_NE(std::string::npos, text.str().find(".setchannel \"time\"\n\t.setlooptype \"loop\"\n")) << text.str();

    // The rotation is saved in the mode set last, and only in that one.
    const std::string quat = xtest::ReadFile(tmp.File("b.n2"));
    // The quaternion is expected exactly as set, with no normalizing.
    EXPECT_NE(std::string::npos, quat.find(".setquat 0.000000 0.500000 0.000000 0.750000\n")) << quat;
    // npos here means the file has no euler command, so only one rotation form is saved.
    EXPECT_EQ(std::string::npos, quat.find(".seteuler")) << quat;
    const std::string euler = xtest::ReadFile(tmp.File("c.n2"));
    EXPECT_NE(std::string::npos, euler.find(".seteuler 0.000000 90.000000 0.000000\n")) << euler;
    EXPECT_EQ(std::string::npos, euler.find(".setquat")) << euler;
}

// The shape node's script prints each property after it loads back, and its saved file must hold
// the material, shader and mesh commands in one fixed order.
TEST(SceneScript, AShapeNodeSavesItsMaterialAndMeshAndLoadsBack)
{
    xtest::TempDir tmp;
    xtest::RunOptions options;
    options.tempHome = true;
    options.mergeOutput = true;
    options.env = {"TMPDIR=" + tmp.Path()};
    xtest::RunResult r = xtest::Run({X_HOME_DIR "/bin/linux/xscript", X_TEST_DATA_DIR "/scene/shapenode.tcl"}, options);
    ASSERT_EQ(0, r.status) << r.out;
    // 1069547520 is the bit pattern of the float 1.5, so the script reads Time as an integer. The
    // saved file below still writes it as 1.5.
    for (const char* line : {"uvpos 0.5 0.25\n", "uveuler 0.0 1.5\n", "uvscale 1.0 1.0\n",
                             "texture textures:test/checker.png\n", "diffuse 1.0 0.5 0.25 1.0\n", "time 1069547520\n",
                             "cull 1\n", "shaders 2 shd shaders:plain.fx shaders:default.fx\n",
                             "mesh meshes:test/cube.xvx2 1\n"}) {
        EXPECT_NE(std::string::npos, r.out.find(line)) << line << r.out;
    }
    const std::string saved = xtest::ReadFile(tmp.File("s.n2"));
    // The order is UV transforms, textures, vector, float and int parameters, shaders, then the
    // mesh and its group index. The two shaders are saved as colr before shd.
    const std::string expected = ".setuveuler 0 0.000000 1.500000\n"
                                 ".setuvpos 1 0.500000 0.250000\n"
                                 ".settexture \"DiffMap0\" \"textures:test/checker.png\"\n"
                                 ".setvector \"MatDiffuse\" 1.000000 0.500000 0.250000 1.000000\n"
                                 ".setfloat \"Time\" 1.500000\n"
                                 ".setint \"CullMode\" 1\n"
                                 ".setshader \"colr\" \"shaders:default.fx\"\n"
                                 ".setshader \"shd\" \"shaders:plain.fx\"\n"
                                 ".setmesh \"meshes:test/cube.xvx2\"\n"
                                 ".setgroupindex 1\n";
    EXPECT_NE(std::string::npos, saved.find(expected)) << saved;
}

// Checks that the mesh generator is deterministic: each file it makes must match, byte for byte,
// both the exported copy and the test-data copy.
TEST(SceneScript, TheMeshGeneratorReproducesTheTestMeshesAndTexture)
{
    // The generator is a Python script, so without python3 the test is skipped instead of failed.
    if (!xtest::HaveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    xtest::TempDir tmp;
    xtest::RunResult r = xtest::Run({"python3", X_HOME_DIR "/content/meshgen", "--out", tmp.Path()});
    ASSERT_EQ(0, r.status) << r.out;
    for (const char* name : {"cube", "quad", "ground", "disc"}) {
        const std::string made = xtest::ReadFile(tmp.File(std::string("export/meshes/test/") + name + ".xvx2"));
        // The non-empty check comes first, so two empty reads cannot pass the equality checks
        // below.
        EXPECT_FALSE(made.empty()) << name;
        EXPECT_EQ(made, xtest::ReadFile(X_HOME_DIR "/export/meshes/test/" + std::string(name) + ".xvx2")) << name;
        EXPECT_EQ(made, xtest::ReadFile(X_TEST_DATA_DIR "/scene/" + std::string(name) + ".xvx2")) << name;
    }
    // The generated textures must also match the exported PNG and DDS exactly.
    EXPECT_EQ(xtest::ReadFile(tmp.File("export/textures/test/checker.png")),
              xtest::ReadFile(X_HOME_DIR "/export/textures/test/checker.png"));
    EXPECT_EQ(xtest::ReadFile(tmp.File("export/textures/test/softdot.dds")),
              xtest::ReadFile(X_HOME_DIR "/export/textures/test/softdot.dds"));
}
