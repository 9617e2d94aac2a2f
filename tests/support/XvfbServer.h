#pragma once
#include <string>
#include <sys/types.h>

namespace lakeside {
struct PngImage;
}

namespace lakeside::test {

// A private X server on a display it picks itself, gone with the object.
class XvfbServer {
public:
    // False with a reason; "Xvfb is not installed" when there is none to start.
    bool Start(std::string& error, const std::string& screen = "1280x720x24");
    const std::string& display() const { return display_; }
    ~XvfbServer();

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Whether a screenshot is a real picture: enough colours, contrast, neither black nor white.
struct PictureStats {
    double meanLuma = 0, lumaSpread = 0;
    int distinctColours = 0;
    static PictureStats Of(const PngImage& img);
};
double MeanDifference(const PngImage& a, const PngImage& b);

}  // namespace lakeside::test
