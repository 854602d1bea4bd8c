//------------------------------------------------------------------------------
//  Script commands of xParticleShapeNode: the emission settings and the
//  twelve curves. Angles are degrees here and radians in the node.
//------------------------------------------------------------------------------
#include "particle/xparticleshapenode.h"
#include "kernel/xcmd.h"
#include "mathlib/xmath.h"

namespace {

// Binds the script commands of xParticleShapeNode: the scalar emission settings and the envelope
// curves. Most curve commands are template instances keyed by the emitter's curve constant and
// move nine values through ReadCurve and WriteCurve. Rotation velocity keys and start rotation
// convert between the script's units and the node's, and the colour curve moves its own
// fourteen-float layout. xParticleShapeNode_initcmds registers each handler under a signature
// string and a four-character code; SaveCmds writes these same codes, so a saved node replays
// through these handlers.
typedef xParticleEmitter E;

xParticleShapeNode* Self(void* o)
{
    // The void pointer goes through xRoot first so the downcast applies the correct base offset.
    return static_cast<xParticleShapeNode*>(static_cast<xRoot*>(o));
}

// The nine values of a curve: four keys, two positions, frequency,
// amplitude, modulation function.
EnvelopeCurve ReadCurve(xCmd* cmd)
{
    float f[8];
    // Reading order must match the "ffffffffi" signature: eight floats, then the int.
    for (float& v : f) v = cmd->In()->GetF();
    const int mod = cmd->In()->GetI();
    // f[0] to f[3] are the keys, f[4] and f[5] the positions, f[6] the frequency and f[7] the
    // amplitude.
    return EnvelopeCurve(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], mod);
}

void WriteCurve(xCmd* cmd, const EnvelopeCurve& c)
{
    // Output order mirrors ReadCurve, so the values a get command returns can be passed unchanged
    // to the matching set command.
    for (float k : c.keyFrameValues) cmd->Out()->SetF(k);
    cmd->Out()->SetF(c.keyFramePos1);
    cmd->Out()->SetF(c.keyFramePos2);
    cmd->Out()->SetF(c.frequency);
    cmd->Out()->SetF(c.amplitude);
    cmd->Out()->SetI(c.modulationFunc);
}

// Type picks the curve slot at compile time; initcmds registers one instance per plain curve.
template <int Type>
void SetCurveCmd(void* o, xCmd* cmd)
{
    // SetCurve asserts that Type lies in the emitter's curve range.
    Self(o)->SetCurve(Type, ReadCurve(cmd));
}

template <int Type>
void GetCurveCmd(void* o, xCmd* cmd)
{
    WriteCurve(cmd, Self(o)->GetCurve(Type));
}

void n_setparticlerotationvelocity(void* o, xCmd* cmd)
{
    // Degrees to radians as the engine converts angles, in two steps.
    EnvelopeCurve c = ReadCurve(cmd);
    // Only the key values are converted; positions, frequency and amplitude pass through, so a key
    // of 180 is stored as about 3.1416.
    for (float& k : c.keyFrameValues) k = x_deg2rad(k);
    Self(o)->SetCurve(E::ParticleRotationVelocity, c);
}

void n_getparticlerotationvelocity(void* o, xCmd* cmd)
{
    EnvelopeCurve c = Self(o)->GetCurve(E::ParticleRotationVelocity);
    // The reverse conversion makes the getter return what the setter took, up to float rounding.
    for (float& k : c.keyFrameValues) k = x_rad2deg(k);
    WriteCurve(cmd, c);
}

void n_setparticlergb(void* o, xCmd* cmd)
{
    // Fourteen floats: four RGB keys of three floats each, then the two positions; unlike
    // ReadCurve there is no frequency, amplitude or modulation.
    float f[14];
    for (float& v : f) v = cmd->In()->GetF();
    Self(o)->SetRGBCurve(Vector3EnvelopeCurve(vector3(f[0], f[1], f[2]), vector3(f[3], f[4], f[5]),
                                              vector3(f[6], f[7], f[8]), vector3(f[9], f[10], f[11]), f[12], f[13]));
}

void n_getparticlergb(void* o, xCmd* cmd)
{
    const Vector3EnvelopeCurve& c = Self(o)->GetRGBCurve();
    // Writes the same fourteen floats in the order n_setparticlergb reads them.
    for (const vector3& k : c.keyFrameValues) {
        cmd->Out()->SetF(k.x);
        cmd->Out()->SetF(k.y);
        cmd->Out()->SetF(k.z);
    }
    cmd->Out()->SetF(c.keyFramePos1);
    cmd->Out()->SetF(c.keyFramePos2);
}

void n_setemissionduration(void* o, xCmd* cmd)
{
    Self(o)->SetEmissionDuration(cmd->In()->GetF());
}

void n_getemissionduration(void* o, xCmd* cmd)
{
    // The node holds the duration as a double, so the script sees it narrowed to float.
    cmd->Out()->SetF((float)Self(o)->GetEmissionDuration());
}

void n_setloop(void* o, xCmd* cmd)
{
    Self(o)->SetLoop(cmd->In()->GetB());
}

void n_getloop(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetLoop());
}

void n_setactivitydistance(void* o, xCmd* cmd)
{
    Self(o)->SetActivityDistance(cmd->In()->GetF());
}

void n_getactivitydistance(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetActivityDistance());
}

void n_setspreadangle(void* o, xCmd* cmd)
{
    Self(o)->SetSpreadAngle(cmd->In()->GetF());
}

void n_getspreadangle(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetSpreadAngle());
}

void n_setbirthdelay(void* o, xCmd* cmd)
{
    Self(o)->SetBirthDelay(cmd->In()->GetF());
}

void n_getbirthdelay(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetBirthDelay());
}

void n_setstartrotation(void* o, xCmd* cmd)
{
    // The script gives degrees; the node stores radians.
    Self(o)->SetStartRotation(x_deg2rad(cmd->In()->GetF()));
}

void n_getstartrotation(void* o, xCmd* cmd)
{
    // Converted back so the getter returns degrees, matching the setter.
    cmd->Out()->SetF(x_rad2deg(Self(o)->GetStartRotation()));
}

void n_setrenderoldestfirst(void* o, xCmd* cmd)
{
    Self(o)->SetRenderOldestFirst(cmd->In()->GetB());
}

void n_getrenderoldestfirst(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetRenderOldestFirst());
}

}  // namespace

// Each code here is the one SaveCmds passes to GetCmd, so the file format and these registrations
// must change together.
void xParticleShapeNode_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setemissionduration_f", 'SEMD', n_setemissionduration);
    cl->AddCmd("f_getemissionduration_v", 'GEMD', n_getemissionduration);
    cl->AddCmd("v_setloop_b", 'SLOP', n_setloop);
    cl->AddCmd("b_getloop_v", 'GLOP', n_getloop);
    cl->AddCmd("v_setactivitydistance_f", 'SACD', n_setactivitydistance);
    cl->AddCmd("f_getactivitydistance_v", 'GACD', n_getactivitydistance);
    cl->AddCmd("v_setspreadangle_f", 'SSPA', n_setspreadangle);
    cl->AddCmd("f_getspreadangle_v", 'GSPA', n_getspreadangle);
    cl->AddCmd("v_setbirthdelay_f", 'SBRD', n_setbirthdelay);
    cl->AddCmd("f_getbirthdelay_v", 'GBRD', n_getbirthdelay);
    cl->AddCmd("v_setstartrotation_f", 'SSTR', n_setstartrotation);
    cl->AddCmd("f_getstartrotation_v", 'GSTR', n_getstartrotation);
    cl->AddCmd("v_setrenderoldestfirst_b", 'SROF', n_setrenderoldestfirst);
    cl->AddCmd("b_getrenderoldestfirst_v", 'GROF', n_getrenderoldestfirst);
    // Every plain curve command uses the nine-value signature that ReadCurve and WriteCurve
    // expect.
    cl->AddCmd("v_setemissionfrequency_ffffffffi", 'SEFQ', SetCurveCmd<E::EmissionFrequency>);
    cl->AddCmd("ffffffffi_getemissionfrequency_v", 'GEFQ', GetCurveCmd<E::EmissionFrequency>);
    cl->AddCmd("v_setparticlelifetime_ffffffffi", 'SPLT', SetCurveCmd<E::ParticleLifeTime>);
    cl->AddCmd("ffffffffi_getparticlelifetime_v", 'GPLT', GetCurveCmd<E::ParticleLifeTime>);
    cl->AddCmd("v_setparticlestartvelocity_ffffffffi", 'SPSV', SetCurveCmd<E::ParticleStartVelocity>);
    cl->AddCmd("ffffffffi_getparticlestartvelocity_v", 'GPSV', GetCurveCmd<E::ParticleStartVelocity>);
    // Rotation velocity has its own handlers because its keys are converted between degrees and
    // radians.
    cl->AddCmd("v_setparticlerotationvelocity_ffffffffi", 'SPRV', n_setparticlerotationvelocity);
    cl->AddCmd("ffffffffi_getparticlerotationvelocity_v", 'GPRV', n_getparticlerotationvelocity);
    cl->AddCmd("v_setparticlescale_ffffffffi", 'SPSL', SetCurveCmd<E::ParticleScale>);
    cl->AddCmd("ffffffffi_getparticlescale_v", 'GPSL', GetCurveCmd<E::ParticleScale>);
    cl->AddCmd("v_setparticleweight_ffffffffi", 'SPWG', SetCurveCmd<E::ParticleWeight>);
    cl->AddCmd("ffffffffi_getparticleweight_v", 'GPWG', GetCurveCmd<E::ParticleWeight>);
    // The colour curve uses fourteen floats and no trailing int.
    cl->AddCmd("v_setparticlergb_ffffffffffffff", 'SPCL', n_setparticlergb);
    cl->AddCmd("ffffffffffffff_getparticlergb_v", 'GPCL', n_getparticlergb);
    cl->AddCmd("v_setparticlealpha_ffffffffi", 'SPAL', SetCurveCmd<E::ParticleAlpha>);
    cl->AddCmd("ffffffffi_getparticlealpha_v", 'GPAL', GetCurveCmd<E::ParticleAlpha>);
    cl->AddCmd("v_setparticlesidevelocity1_ffffffffi", 'SPS1', SetCurveCmd<E::ParticleSideVelocity1>);
    cl->AddCmd("ffffffffi_getparticlesidevelocity1_v", 'GPS1', GetCurveCmd<E::ParticleSideVelocity1>);
    cl->AddCmd("v_setparticlesidevelocity2_ffffffffi", 'SPS2', SetCurveCmd<E::ParticleSideVelocity2>);
    cl->AddCmd("ffffffffi_getparticlesidevelocity2_v", 'GPS2', GetCurveCmd<E::ParticleSideVelocity2>);
    cl->AddCmd("v_setparticleairresistance_ffffffffi", 'SPAR', SetCurveCmd<E::ParticleAirResistance>);
    cl->AddCmd("ffffffffi_getparticleairresistance_v", 'GPAR', GetCurveCmd<E::ParticleAirResistance>);
    cl->AddCmd("v_setparticlevelocityfactor_ffffffffi", 'SPVF', SetCurveCmd<E::ParticleVelocityFactor>);
    cl->AddCmd("ffffffffi_getparticlevelocityfactor_v", 'GPVF', GetCurveCmd<E::ParticleVelocityFactor>);
    cl->EndCmds();
}
