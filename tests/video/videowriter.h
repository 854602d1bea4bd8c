#ifndef TEST_VIDEOWRITER_H
#define TEST_VIDEOWRITER_H
//------------------------------------------------------------------------------
//  Writes small test videos with FFmpeg: MPEG-4 part 2 pictures of four
//  coloured quadrants (red top left, green top right, blue bottom left,
//  yellow bottom right) and, when asked, a 440 Hz tone as 16-bit PCM, in
//  an AVI file.
//------------------------------------------------------------------------------
#include <string>

struct TestVideo {
    int width = 320;
    int height = 240;
    int fps = 25;
    int frames = 50;
    bool tone = true;
    int soundRate = 22050;
};

// False (with a message on standard error) when the file was not written.
bool WriteTestVideo(const std::string& path, const TestVideo& video);

#endif
