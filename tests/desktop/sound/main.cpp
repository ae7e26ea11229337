#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "sound_capture.h"

namespace rt::test {

std::filesystem::path gCaptureFile;

}  // namespace rt::test

// OpenAL Soft reads its configuration once per process, on the first call, so
// the wave writer is set up here, before any test opens a device: everything
// played goes to a WAV file that the tests read back after closing the device.
// With ALSOFT_DRIVERS set (the no-device run) the environment decides instead.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    std::filesystem::path dir;
    if (!drivers) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tb-sound-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return 1;
        dir = pattern;
        rt::test::gCaptureFile = dir / "out.wav";
        const auto conf = dir / "alsoft.conf";
        std::ofstream(conf) << "[general]\n"
                               "drivers = wave\n"
                               "channels = mono\n"
                               "sample-type = int16\n"
                               "frequency = 22050\n"
                               // A phone-sized mixing period (15 ms), over which a
                               // stop ramps to silence.
                               "period_size = 331\n"
                               "[wave]\n"
                               "file = "
                            << rt::test::gCaptureFile.string() << "\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
    }
    const int result = RUN_ALL_TESTS();
    if (!dir.empty()) std::filesystem::remove_all(dir);
    return result;
}
