#ifndef X_ANIMATIONFACTORY_H
#define X_ANIMATIONFACTORY_H
//------------------------------------------------------------------------------
//  xAnimationFactory: what resources below the animation module ask of the
//  animation server ("/sys/servers/anim"), which implements it. A resource
//  bundle creates its animations through it without animation headers.
//------------------------------------------------------------------------------
class xResource;

class xAnimationFactory {
public:
    virtual ~xAnimationFactory() {}
    // The memory animation of that resource name: the existing one with one
    // more reference, or a new unloaded one. The caller owns one reference.
    virtual xResource* NewMemoryAnimation(const char* rsrcName) = 0;
};

#endif
