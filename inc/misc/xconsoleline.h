#ifndef X_CONSOLELINE_H
#define X_CONSOLELINE_H
//------------------------------------------------------------------------------
//  x_runconsoleline: runs a line typed into a console (the overlay console
//  or the console window's command entry) through the script server and
//  logs its result for the console's view, once.
//
//  A failing line does not end the program: the script server's
//  fail-on-error flag is cleared for the run. What the line printed itself
//  stays as it was printed; the result follows it unless the view already
//  shows it: a failure that the script server has logged, or a result that
//  the line has just printed as its last output ("puts" prints its text
//  and returns it as well).
//------------------------------------------------------------------------------
class xScriptServer;

void x_runconsoleline(xScriptServer* script, const char* line);

#endif
