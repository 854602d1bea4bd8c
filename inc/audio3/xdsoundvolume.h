#ifndef AUDIO3_XDSOUNDVOLUME_H
#define AUDIO3_XDSOUNDVOLUME_H
//------------------------------------------------------------------------------
//  The volume law of the sound back end. A sound's effective volume (its
//  category's volume times its own) becomes a device level in hundredths of
//  a decibel, -10000 (silence) to 0 (full): volumes between 0 and 1 map
//  linearly onto -6000..0, so a sound never fades below -6000 before it is
//  cut to silence. The level then becomes a linear gain for the device.
//------------------------------------------------------------------------------

enum { X_SOUND_SILENCE_MB = -10000 };

// Single precision throughout and truncated toward zero, so that the levels
// match the ones the game's volumes were tuned with (0.5 gives -2999).
// Volumes above 1 are taken as 1: a level above 0 would amplify.
int x_soundlevel(float effectiveVolume);

// The linear gain of a level: 10^(mB / 2000); silence is 0.
float x_soundgain(int millibels);

#endif
