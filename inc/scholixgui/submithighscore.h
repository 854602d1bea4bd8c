#ifndef SUBMITHIGHSCORE_H
#define SUBMITHIGHSCORE_H
//------------------------------------------------------------------------------
//  SubmitHighscore: sends one score to the highscore web server on behalf
//  of a player who has logged in, and tells the player the rank the server
//  gave or that the upload failed. Like the login, it uses only https
//  addresses with the certificate checked and gives up after the login's
//  time-outs.
//------------------------------------------------------------------------------
#include "util/xstring.h"

class SubmitHighscore {
public:
    SubmitHighscore() : score(0) {}

    // Uploads the score to the application server's hiscore server and
    // path; true when the server accepted it. Shows the outcome.
    bool Submit();
    // The same with the server and the path given; the text to show (the
    // player's own text) comes back in message.
    bool Submit(const char* server, const char* path, xString& message);

    static void ShowMessage(const char* text);

    xString sessionId;
    xString productId;
    int score;
};

#endif
