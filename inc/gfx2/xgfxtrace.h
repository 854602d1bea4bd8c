#ifndef X_GFXTRACE_H
#define X_GFXTRACE_H
//------------------------------------------------------------------------------
//  Reports a failed device call that processing goes past: logs the source
//  position, the code and the text, and shows a message box where there is
//  a real display (never headless).
//------------------------------------------------------------------------------

void x_gfxtrace(const char* file, int line, int code, const char* text);
#define X_GFXTRACE(code, text) x_gfxtrace(__FILE__, __LINE__, (code), (text))

#endif
