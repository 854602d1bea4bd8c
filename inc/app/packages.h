#ifndef APP_PACKAGES_H
#define APP_PACKAGES_H
//------------------------------------------------------------------------------
//  The one list of class packages: the engine's (script, variables,
//  console and preferences, locale, files, resources, graphics, input,
//  shadows, the scene graph, its animators, particles and vegetation), the GUI toolkit's, the
//  world view helpers', the content bridge's, the economy's, the video server's and the game windows'.
//  Every program and test that runs games or scripts registers through it,
//  so a class added to any package is known to all of them at once.
//------------------------------------------------------------------------------
class xKernelServer;

// Adds every package; a package already added is added again harmlessly.
void x_addpackages(xKernelServer* ks);

#endif
