//------------------------------------------------------------------------------
//  Animation resources: the time-to-key rule, sampling of every curve kind,
//  the readers of both formats with a table of broken files, the animation
//  server's sharing and animation entries of resource bundles.
//
//  tests/data/anim/groups.xanim2: group 0 keyed position (linear), rotation
//  (quat) and scale, 2 keys of 1 s, stride 3, repeating; group 1 one step
//  curve (keys 6 and 7), 0.5 s, clamped; group 2 position and rotation
//  (keys 8 to 11, stride 2) and the constant scale 1 2 3 1.
//------------------------------------------------------------------------------
#include "anim2/animfixture.h"
#include "anim2/xanimationserver.h"
#include "anim2/xanimfile.h"
#include "anim2/xmemoryanimation.h"
#include "resource/xresourcebundle.h"
#include "resource/xresourceserver.h"
#include "mathlib/quaternion.h"
#include "support/xtestsupport.h"
#include <cmath>
#include <cstring>

namespace {

const std::string Groups = std::string(X_TEST_DATA_DIR) + "/anim/groups.xanim2";

// Writes the value little-endian, low byte first: 0x01020304 becomes the bytes 04 03 02 01.
void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; i++) out.push_back((char)((v >> (8 * i)) & 0xff));
}

void PutF(std::string& out, float f)
{
    // memcpy copies the float's bit pattern unchanged, so the file holds the exact IEEE bits, NaN
    // included.
    uint32_t u;
    memcpy(&u, &f, 4);
    Put32(out, u);
}

// An xax2 file of one group of one curve and `numKeys` keys; the fields a
// case breaks are parameters.
struct Xax2 {
    // With the defaults the bytes form a valid 90-byte file: a 12-byte header, one 24-byte group,
    // one 22-byte curve and two 16-byte keys.
    uint32_t magic = xAnimFile::Magic;
    int32_t numGroups = 1;
    int32_t numKeys = 2;
    int32_t numCurves = 1;
    int32_t keysPerCurve = 2;
    int32_t stride = 1;
    float keyTime = 1.0f;
    int32_t loop = 1;
    int16_t ipol = 3;
    int32_t firstKey = 0;
    size_t cut = 0;  // bytes cut off the end

    std::string Bytes() const
    {
        std::string out;
        Put32(out, magic);
        Put32(out, (uint32_t)numGroups);
        Put32(out, (uint32_t)numKeys);
        // After the curve count comes a field always written as 0, then keys per curve and stride;
        // the text line "group 1 0 2 1 1.0 repeat" has the same order.
        for (int32_t v : {numCurves, 0, keysPerCurve, stride}) Put32(out, (uint32_t)v);
        PutF(out, keyTime);
        Put32(out, (uint32_t)loop);
        // The interpolation type takes two bytes, little-endian, so the curve entry is 2 + 4 + 16
        // = 22 bytes.
        out.push_back((char)(ipol & 0xff));
        out.push_back((char)((ipol >> 8) & 0xff));
        Put32(out, (uint32_t)firstKey);
        // The curve's four constant values are all zero.
        for (int i = 0; i < 4; i++) PutF(out, 0.0f);
        // Key k has all four components equal to k, so key 0 is zeros and key 1 is ones.
        for (int k = 0; k < 2; k++)
            for (int i = 0; i < 4; i++) PutF(out, (float)k);
        // `cut` trims from the end: 5 cuts into the last key and leaves 85 bytes, while 84 leaves
        // 6 bytes, short of the 12-byte header.
        out.resize(out.size() - cut);
        return out;
    }
};

class AnimationTest : public AnimTest {
protected:
    void TearDown() override
    {
        // Every reference taken through Anim, or pushed into `held` by a test, is released before
        // the base fixture's teardown runs.
        for (xResource* r : held) r->Release();
        held.clear();
        AnimTest::TearDown();
    }
    // The anim server is looked up by its kernel path each time, so the fixture keeps no pointer
    // of its own.
    xAnimationServer* Server() { return Get<xAnimationServer>("/sys/servers/anim"); }
    xMemoryAnimation* Anim(const std::string& file)
    {
        // The server shares animations by name, so each call adds one reference, and `held`
        // records it for TearDown to release.
        auto* a = static_cast<xMemoryAnimation*>(Server()->NewMemoryAnimation(file.c_str()));
        held.push_back(a);
        // The name only finds the shared object; Load reads from the filename, which must be set
        // first.
        a->SetFilename(file.c_str());
        return a;
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        // The full path in the temporary directory is returned because it serves as both the
        // resource name and the filename.
        std::string path = dir.File(name);
        xtest::WriteFile(path, bytes);
        return path;
    }

    std::vector<xResource*> held;
    xtest::TempDir dir;
};

void ExpectNear(const vector4& expected, const vector4& v, const std::string& what)
{
    // Compares each component to within 1e-5 and labels any failure with `what`.
    EXPECT_NEAR(expected.x, v.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, v.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, v.z, 1e-5f) << what;
    EXPECT_NEAR(expected.w, v.w, 1e-5f) << what;
}

}  // namespace

TEST(AnimationGroupTest, TimeToIndexTable)
{
    // Each row gives the loop type, start key and time, then the expected first and second key
    // indices and fraction.
    struct {
        xAnimation::LoopType loop;
        int startKey;
        float time;
        int k0, k1;
        float fraction;
    } cases[] = {
        // 4 keys half a second apart, stride 3.
        {xAnimation::Repeat, 0, 0.25f, 0, 3, 0.5f},
        // From the last key on toward key 0.
        {xAnimation::Repeat, 0, 1.75f, 9, 0, 0.5f},
        // A whole multiple of the key time: fraction 0.
        {xAnimation::Repeat, 0, 2.0f, 0, 3, 0.0f},
        {xAnimation::Repeat, 0, 1.0f, 6, 9, 0.0f},
        // Truncation toward zero: negative fractions; negative keys wrap.
        {xAnimation::Repeat, 0, -0.25f, 0, 3, -0.5f},
        {xAnimation::Repeat, 0, -0.75f, 9, 0, -0.5f},
        {xAnimation::Repeat, 1, 0.0f, 9, 0, 0.0f},
        // Clamp: before the start key 0, after the end the last key.
        {xAnimation::Clamp, 0, -1.0f, 0, 0, 0.0f},
        {xAnimation::Clamp, 0, 1.75f, 9, 9, 0.5f},
        {xAnimation::Clamp, 0, 10.0f, 9, 9, 0.0f},
        {xAnimation::Clamp, 2, 0.5f, 0, 0, 0.0f},
        // Times no key number can hold stand at an end.
        {xAnimation::Repeat, 0, NAN, 0, 3, 0.0f},
        {xAnimation::Clamp, 0, 1e30f, 9, 9, 0.0f},
    };
    for (const auto& c : cases) {
        // Four keys with stride 3 sit at indices 0, 3, 6 and 9, and key time 0.5 turns a time t
        // into the key number 2t.
        xAnimation::Group g;
        g.numKeys = 4;
        g.keyStride = 3;
        g.keyTime = 0.5f;
        g.startKey = c.startKey;
        g.loopType = c.loop;
        // Sentinels that no row expects, so an output TimeToIndex leaves unset fails the check.
        int k0 = -1, k1 = -1;
        float fraction = 99.0f;
        g.TimeToIndex(c.time, k0, k1, fraction);
        // Worked rows: 1.75 s gives 3.5, so key 3 (index 9) with fraction 0.5 and, under Repeat,
        // next key 0; -0.75 s gives -1.5, which truncates to -1 with fraction -0.5 and wraps to
        // key 3; with start key 1, time 0 gives -1, which also wraps to index 9.
        EXPECT_EQ(c.k0, k0) << c.loop << " " << c.startKey << " " << c.time;
        EXPECT_EQ(c.k1, k1) << c.loop << " " << c.startKey << " " << c.time;
        EXPECT_FLOAT_EQ(c.fraction, fraction) << c.time;
    }
}

TEST(AnimationGroupTest, Keywords)
{
    EXPECT_EQ(xAnimation::Curve::None, xAnimation::Curve::StringToIpolType("none"));
    EXPECT_EQ(xAnimation::Curve::Step, xAnimation::Curve::StringToIpolType("step"));
    EXPECT_EQ(xAnimation::Curve::Quat, xAnimation::Curve::StringToIpolType("quat"));
    // Only the exact lowercase keyword matches; any other word, including wrong case and the empty
    // string, falls back to Linear.
    for (const char* w : {"linear", "STEP", "", "cubic"}) {
        EXPECT_EQ(xAnimation::Curve::Linear, xAnimation::Curve::StringToIpolType(w)) << w;
    }
    EXPECT_EQ(xAnimation::Repeat, xAnimation::Group::StringToLoopType("repeat"));
    // Loop types fall back the other way: anything but exactly "repeat" is Clamp.
    for (const char* w : {"clamp", "Repeat", "loop", ""}) {
        EXPECT_EQ(xAnimation::Clamp, xAnimation::Group::StringToLoopType(w)) << w;
    }
}

TEST_F(AnimationTest, CurvesSampleByTheirKind)
{
    xMemoryAnimation* a = Anim(Groups);
    ASSERT_TRUE(a->Load());
    EXPECT_TRUE(a->IsValid());
    ASSERT_EQ(3, a->GetNumGroups());
    // The file's 12 keys of four floats each take 16 bytes apiece.
    EXPECT_EQ(12 * 16, a->GetByteSize());
    vector4 out[3];
    // Group 0: half-way between its two keys.
    a->SampleCurves(0.5f, 0, 0, 3, out);
    ExpectNear(vector4(5, 10, 15, 0), out[0], "linear");
    const float s = sinf(0.39269908f), c = cosf(0.39269908f);
    // The quat curve is expected to give the unit quaternion (0, sin θ, 0, cos θ) for this θ, a
    // rotation about y.
    ExpectNear(vector4(0, s, 0, c), out[1], "quat");
    ExpectNear(vector4(2, 2, 2, 1), out[2], "linear scale");
    // A whole key time: exactly the key.
    a->SampleCurves(1.0f, 0, 0, 1, out);
    EXPECT_EQ(vector4(10, 20, 30, 0), out[0]);
    // Repeat: between the last key and the first.
    a->SampleCurves(1.5f, 0, 0, 1, out);
    ExpectNear(vector4(5, 10, 15, 0), out[0], "wrap");
    // A range from a later curve lands at the start of the output.
    a->SampleCurves(0.0f, 0, 2, 1, out);
    EXPECT_EQ(vector4(1, 1, 1, 1), out[0]);

    // Group 1: a clamped step curve keeps its key over the whole interval.
    struct {
        float t;
        float expected;
    } steps[] = {{0.0f, 5}, {0.49f, 5}, {0.5f, 7}, {0.99f, 7}, {-3.0f, 5}, {100.0f, 7}};
    // Key time 0.5 under Clamp: up to 0.49 s the step keeps key 6, from 0.5 s key 7, and times
    // before the start or past the end clamp to the first or last key.
    for (const auto& st : steps) {
        a->SampleCurves(st.t, 1, 0, 1, out);
        EXPECT_EQ(vector4(st.expected, st.expected, st.expected, st.expected), out[0]) << st.t;
    }
    // Group 2: a constant curve at any time.
    for (float t : {-7.0f, 0.0f, 0.3f, 55.5f}) {
        // Curve 2 of group 2 is the constant curve, so its value ignores the time, negative or
        // beyond the keys.
        a->SampleCurves(t, 2, 2, 1, out);
        EXPECT_EQ(vector4(1, 2, 3, 1), out[0]) << t;
    }

    // Unload must leave no groups and a byte size of 0, not just flip the state.
    a->Unload();
    EXPECT_TRUE(a->IsUnloaded());
    EXPECT_EQ(0, a->GetNumGroups());
    EXPECT_EQ(0, a->GetByteSize());
}

TEST_F(AnimationTest, OnlyTheTwoExtensionsLoadAndQuietly)
{
    std::string text = xtest::ReadFile(Groups);
    // Extensions match case-sensitively and in full: upper-case, mixed-case, shortened or dotless
    // names are all refused.
    for (const char* name : {"a.XAX2", "a.Xanim2", "a.xanim", "a.x2", "xax2"}) {
        xMemoryAnimation* a = Anim(Write(name, text));
        // The log is cleared per name so that any message, even from an earlier name, fails the
        // check.
        log.text.clear();
        // A wrong extension only makes Load return false and leaves it unloaded, unlike a broken
        // file, which is fatal.
        EXPECT_FALSE(a->Load()) << name;
        EXPECT_TRUE(a->IsUnloaded()) << name;
        EXPECT_EQ("", log.text) << name;
    }
}

TEST_F(AnimationTest, BothFormatsHoldTheSameAnimation)
{
    xAnimFile::Data data;
    std::string error;
    // Converting the text file through the shared reader and the binary writer lets the two
    // loaders be compared on identical data.
    ASSERT_TRUE(xAnimFile::Read(Groups.c_str(), data, error)) << error;
    ASSERT_TRUE(xAnimFile::WriteXax2(dir.File("g.xax2").c_str(), data, error)) << error;
    // Header 12, groups 3 x 24, curves 7 x 22, keys 12 x 16.
    EXPECT_EQ(12u + 72 + 154 + 192, xtest::ReadFile(dir.File("g.xax2")).size());
    xMemoryAnimation* text = Anim(Groups);
    xMemoryAnimation* binary = Anim(dir.File("g.xax2"));
    ASSERT_TRUE(text->Load());
    ASSERT_TRUE(binary->Load());
    ASSERT_EQ(text->GetNumKeys(), binary->GetNumKeys());
    for (int g = 0; g < 3; g++) {
        const xAnimation::Group& a = text->GetGroupAt(g);
        const xAnimation::Group& b = binary->GetGroupAt(g);
        EXPECT_EQ(a.loopType, b.loopType);
        EXPECT_EQ(a.keyTime, b.keyTime);
        ASSERT_EQ(a.GetNumCurves(), b.GetNumCurves());
        for (int c = 0; c < a.GetNumCurves(); c++) {
            EXPECT_EQ(a.GetCurveAt(c).ipolType, b.GetCurveAt(c).ipolType);
            EXPECT_EQ(a.GetCurveAt(c).firstKeyIndex, b.GetCurveAt(c).firstKeyIndex);
            EXPECT_EQ(a.GetCurveAt(c).constValue, b.GetCurveAt(c).constValue);
        }
    }
    // Keys are compared exactly: the binary format stores the floats bit for bit, so text parsing
    // and binary reading must agree.
    for (int k = 0; k < text->GetNumKeys(); k++) EXPECT_EQ(text->GetKeyAt(k), binary->GetKeyAt(k));
}

// Every broken file ends the program with a message that names it (and
// the line of a text file); whatever loads samples without ending it.
TEST_F(AnimationTest, BrokenFilesAreFatalNamingTheFile)
{
    const std::string head = "type xanim2\nnumgroups 1\nnumkeys 2\n";
    const std::string group = "group 1 0 2 1 1.0 repeat\n";
    const std::string curve = "curve linear 0 0 0 0 0\n";
    const std::string keys = "key 0 0 0 0\nkey 1 1 1 1\n";
    struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"type.xanim2", "type xanim3\n", "LoadXanim2\\(\\): Invalid type xanim3, must be 'xanim2' in xanim2 file .*type.xanim2"},
        // A constant curve that names keys: the sampler could not read them.
        {"nonekeys.xanim2", head + group + "curve none 0 0 0 0 0\n" + keys, "nonekeys.xanim2 line 5: a curve of type none holds no keys"},
        {"word.xanim2", head + "frob 1\n", "LoadXanim2\\(\\): Unknown keyword frob in xanim2 file .*word.xanim2"},
        {"order.xanim2", "type xanim2\nnumgroups 1\ncurve linear 0 0 0 0 0\n", "order.xanim2 line 3: curve before any group"},
        {"past.xanim2", head + group + "curve linear 1 0 0 0 0\n" + keys, "past.xanim2 line 5: curve keys 1 to 2 lie outside the 2 keys"},
        {"stride.xanim2", head + "group 1 0 2 5 1.0 repeat\n" + curve + keys, "stride.xanim2 line 5: curve keys 0 to 5"},
        {"first.xanim2", head + group + "curve linear -2 0 0 0 0\n" + keys, "first.xanim2 line 5: curve keys -2"},
        {"nokeys.xanim2", head + "group 1 0 0 1 1.0 repeat\n", "nokeys.xanim2 line 4: a group needs keys"},
        {"time0.xanim2", head + "group 1 0 2 1 0 repeat\n", "time0.xanim2 line 4: a group's key time must be above 0"},
        {"timeneg.xanim2", head + "group 1 0 2 1 -1.5 repeat\n", "timeneg.xanim2 line 4: a group's key time"},
        {"negstride.xanim2", head + "group 1 0 2 -1 1 repeat\n", "negstride.xanim2 line 4: .*stride must not be negative"},
        {"count.xanim2", "type xanim2\nnumgroups -1\n", "count.xanim2 line 2: impossible group count -1"},
        {"huge.xanim2", "type xanim2\nnumkeys 99999999999\n", "huge.xanim2 line 2: impossible key count"},
        {"curves.xanim2", head + "group 99999999 0 2 1 1 repeat\n", "curves.xanim2 line 4: impossible curve count"},
        {"short.xanim2", head + "group 1 0 2 1 1.0\n", "short.xanim2 line 4: group needs"},
        {"shortkey.xanim2", head + group + curve + "key 0 0 0\n", "shortkey.xanim2 line 6: key needs four values"},
        {"nocount.xanim2", "type xanim2\nnumgroups\n", "nocount.xanim2 line 2: numgroups without a count"},
        {"surplus.xanim2", head + group + curve + keys + "key 2 2 2 2\n", "surplus.xanim2 line 8: more keys than the 2 announced"},
        {"surpluscurve.xanim2", head + group + curve + curve, "surpluscurve.xanim2 line 6: more curves than the 1"},
        {"surplusgroup.xanim2", head + group + curve + group, "surplusgroup.xanim2 line 6: more groups than the 1"},
        {"fewkeys.xanim2", head + group + curve + "key 0 0 0 0\n", "fewkeys.xanim2 line 7: the file ends after 1 of 2 keys"},
        {"fewgroups.xanim2", head, "fewgroups.xanim2 line 4: the file ends after 0 of 1 groups"},
        {"long.xanim2", head + "key " + std::string(1100, '1') + "\n", "long.xanim2 line 4: line longer than 1023"},
        // Found by the fuzz target (which added up the file server's read
        // statistics until they wrapped): refused at its first line.
        {"fuzzed.xanim2", std::string("type inear 1 0 0 0 0\ncurve none -1 1 0.5 repe1 \xd4""\xdf""\xcc""\xdf""\xcb""\xf5""\x01""\x00""`00lamp\ncur\xff""\xff""\xff""ve@ quat 0 0 1\nkey 1 1 1 &#10;1\nkey 0 1 0 0\n", 113), "LoadXanim2\\(\\): Invalid type inear, must be 'xanim2' in xanim2 file .*fuzzed.xanim2"},
        {"magic.xax2", [] { Xax2 x; x.magic = 0x32584158; return x.Bytes(); }(), "LoadXax2\\(\\): File .*magic.xax2 is not a XAX2 file!"},
        {"empty.xax2", "", "File .*empty.xax2 is not a XAX2 file!"},
        {"keyindex.xax2", [] { Xax2 x; x.firstKey = 1; return x.Bytes(); }(), "keyindex.xax2: group 0 curve 0: curve keys 1 to 2 lie outside the 2 keys"},
        {"negkeys.xax2", [] { Xax2 x; x.numKeys = -1; return x.Bytes(); }(), "negkeys.xax2: -1 keys do not fit"},
        {"manykeys.xax2", [] { Xax2 x; x.numKeys = 0x10000000; return x.Bytes(); }(), "manykeys.xax2: 268435456 keys do not fit"},
        {"manygroups.xax2", [] { Xax2 x; x.numGroups = 1000; return x.Bytes(); }(), "manygroups.xax2: 1000 groups do not fit"},
        {"negcurves.xax2", [] { Xax2 x; x.numCurves = -3; return x.Bytes(); }(), "negcurves.xax2: group 0: negative curve count"},
        {"manycurves.xax2", [] { Xax2 x; x.numCurves = 50; return x.Bytes(); }(), "manycurves.xax2: group 0: 50 curves do not fit"},
        {"ipol.xax2", [] { Xax2 x; x.ipol = 7; return x.Bytes(); }(), "ipol.xax2: group 0 curve 0: unknown interpolation type 7"},
        {"nonekeys.xax2", [] { Xax2 x; x.ipol = 0; return x.Bytes(); }(), "nonekeys.xax2: group 0 curve 0: a curve of type none holds no keys \\(first key 0\\)"},
        {"loop.xax2", [] { Xax2 x; x.loop = 5; return x.Bytes(); }(), "loop.xax2: group 0: unknown loop type 5"},
        {"nokeys.xax2", [] { Xax2 x; x.keysPerCurve = 0; return x.Bytes(); }(), "nokeys.xax2: group 0: a group needs keys"},
        {"time0.xax2", [] { Xax2 x; x.keyTime = 0.0f; return x.Bytes(); }(), "time0.xax2: group 0: a group's key time"},
        {"timenan.xax2", [] { Xax2 x; x.keyTime = NAN; return x.Bytes(); }(), "timenan.xax2: group 0: a group's key time"},
        {"cut.xax2", [] { Xax2 x; x.cut = 5; return x.Bytes(); }(), "cut.xax2: the keys are cut short"},
        {"header.xax2", [] { Xax2 x; x.cut = 90 - 6; return x.Bytes(); }(), "header.xax2: the header is cut short"},
    };
    // The unbroken file loads.
    {
        Xax2 x;
        // Pins the 90-byte size that the cut cases count from.
        ASSERT_EQ(90u, x.Bytes().size());
        xMemoryAnimation* a = Anim(Write("good.xax2", x.Bytes()));
        ASSERT_TRUE(a->Load());
        xMemoryAnimation* b = Anim(Write("good.xanim2", head + group + curve + keys));
        ASSERT_TRUE(b->Load());
    }
    for (const auto& c : cases) {
        xMemoryAnimation* a = Anim(Write(c.name, c.bytes));
        // Load must end the program with a message matching the regular expression, which names
        // the file.
        X_EXPECT_FATAL(a->Load(), c.message) << c.name;
        // The tool reads with the same reader and gets the same message.
        xAnimFile::Data data;
        std::string error;
        // The reader returns false with the message in `error` instead of ending the program; the
        // extension decides which of the two reader names the message carries.
        EXPECT_FALSE(xAnimFile::Read(dir.File(c.name).c_str(), data, error)) << c.name;
        EXPECT_NE(std::string::npos, error.find(xAnimFile::HasExtension(c.name, "xax2") ? "LoadXax2" : "LoadXanim2"))
            << error;
        // The message must hold the full path as written, not only the base name.
        EXPECT_NE(std::string::npos, error.find(dir.File(c.name))) << error;
    }
    // A missing file with a valid extension is fatal, unlike a wrong extension, which only fails
    // quietly.
    xMemoryAnimation* missing = Anim(dir.File("gone.xanim2"));
    X_EXPECT_FATAL(missing->Load(), "xMemoryAnimation::LoadXanim2\\(\\): Could not open file .*gone.xanim2");
    missing = Anim(dir.File("gone.xax2"));
    X_EXPECT_FATAL(missing->Load(), "xMemoryAnimation::LoadXax2\\(\\): Could not open file .*gone.xax2!");
}

TEST_F(AnimationTest, TheServerSharesAnimationsByName)
{
    // IsA and GetResourceType are checked on what NewMemoryAnimation returns, before any load.
    xAnimation* a = Server()->NewMemoryAnimation(Groups.c_str());
    held.push_back(a);
    EXPECT_TRUE(a->IsA("xmemoryanimation"));
    EXPECT_EQ(xResource::Animation, a->GetResourceType());
    a->SetFilename(Groups.c_str());
    ASSERT_TRUE(a->Load());
    // The same name returns the same object with one more reference, already loaded, so the second
    // caller must not load it again.
    xAnimation* b = Server()->NewMemoryAnimation(Groups.c_str());
    held.push_back(b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(2, a->GetRefCount());
    EXPECT_TRUE(b->IsLoaded());
    // Streaming animations are not created: the call returns null.
    EXPECT_EQ(nullptr, Server()->NewStreamingAnimation());
}

TEST_F(AnimationTest, BundleAnimationEntriesReferenceLoadedAnimations)
{
    // Entry names hold 32 characters: the animation goes by a short name.
    auto* a = static_cast<xMemoryAnimation*>(Server()->NewMemoryAnimation("anims:groups"));
    held.push_back(a);
    a->SetFilename(Groups.c_str());
    ASSERT_TRUE(a->Load());
    // Layout: magic, entry count 1, then one entry of a type code, a 32-byte NUL-padded name and
    // three 32-bit numbers, followed by 64 bytes of data.
    auto bundleFile = [&](const std::string& name, const std::string& entry) {
        std::string out;
        Put32(out, xResourceBundle::Magic);
        Put32(out, 1);
        Put32(out, xResourceBundle::AnimCode);
        std::string id = entry;
        // resize pads the name with NULs to exactly 32 bytes, or cuts it if longer.
        id.resize(32, '\0');
        out += id;
        Put32(out, 100);
        Put32(out, 16);
        Put32(out, 0);
        out += std::string(64, 'd');
        return Write(name, out);
    };
    auto* rs = xResourceServer::Instance();
    // The bundle is not put in `held`; it is released by hand at the end.
    auto* b = static_cast<xResourceBundle*>(rs->NewResource("xresourcebundle", "b", xResource::Bundle));
    b->SetFilename(bundleFile("one.xrb", "anims:groups").c_str());
    ASSERT_TRUE(b->Load());
    ASSERT_EQ(1, b->GetNumResources());
    // The entry resolves to the animation already loaded under that name and takes a reference on
    // it, which Unload gives back.
    EXPECT_EQ(a, b->GetResourceAt(0));
    EXPECT_EQ(2, a->GetRefCount());
    b->Unload();
    EXPECT_EQ(1, a->GetRefCount());
    // Dropping the bundle's reference must leave the animation loaded, since the test still holds
    // one.
    EXPECT_TRUE(a->IsValid());

    // An animation nobody loaded would read its part of the bundle, which
    // no resource can.
    b->SetFilename(bundleFile("new.xrb", "anims:fresh").c_str());
    // The name matches no loaded animation, so a new one would have to load from inside the
    // bundle, which is fatal.
    X_EXPECT_FATAL(b->Load(), "xResource::Load\\(file, offset, length\\) not implemented yet!");
    b->Release();
}
