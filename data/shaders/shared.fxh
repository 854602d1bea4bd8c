// The parameters the graphics server writes, shared by every effect that
// includes this file.
shared float4x4 Model;
shared float4x4 InvModel;
shared float4x4 View;
shared float4x4 InvView;
shared float4x4 Projection;
shared float4x4 ModelView;
shared float4x4 InvModelView;
shared float4x4 ModelViewProjection;
shared float4 EyePos;
shared float4 ModelEyePos;
shared float4x4 ModelLightProjection;
shared float4 ModelLightPos;
shared float4 LightPos;
shared float4x4 TextureTransform0 = 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1;
shared float4x4 TextureTransform1 = 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1;
shared float4x4 TextureTransform2 = 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1;
shared float4x4 TextureTransform3 = 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1;
shared float4 LightDiffuse;
shared float4 LightSpecular;
shared float4 LightAmbient;
shared float4 LightDiffuse1;
shared float Time;
shared float4 DisplayResolution;
