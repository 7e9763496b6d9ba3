// The splash window: no picture, no splash; centred in the work area by the picture's size; it
// stays its minimum time unless asked to go at once.
#include "foundation/Window.h"
#include "platform/gdi/GdiTypes.h"
#include "shell/SplashWnd.h"

#include <QElapsedTimer>
#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SplashWndTest : public testing::Test
{
protected:
    void TearDown() override
    {
        CSplashWnd::HideSplash(true);
        for (const std::string& path : m_files)
            fs::remove(path);
    }
    std::string Picture(int width, int height)
    {
        const std::string path =
            (fs::temp_directory_path() /
             ("zin-splash-" + std::to_string(getpid()) + "-" + std::to_string(width) + ".bmp"))
                .string();
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        image.save(QString::fromStdString(path), "BMP");
        m_files.push_back(path);
        return path;
    }
    std::vector<std::string> m_files;
};

} // namespace

TEST_F(SplashWndTest, NoPictureNoSplash)
{
    EXPECT_FALSE(CSplashWnd::ShowSplashFrom("/nonexistent/znsplash.bmp", 60000));
    EXPECT_EQ(CSplashWnd::GetSplash(), nullptr);
    QElapsedTimer clock;
    clock.start();
    CSplashWnd::HideSplash(false); // nothing to wait for
    EXPECT_LT(clock.elapsed(), 30000);
}

TEST_F(SplashWndTest, ThePictureIsCentredByItsSizeAlone)
{
    RECT work{};
    GetWorkArea(work);
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    struct Case
    {
        int width, height;
    };
    // The second is larger than the work area: it starts above and left of it.
    for (const Case& c : {Case{200, 120}, Case{workWidth + 100, workHeight + 60}}) {
        ASSERT_TRUE(CSplashWnd::ShowSplashFrom(Picture(c.width, c.height), 0));
        ASSERT_NE(CSplashWnd::GetSplash(), nullptr);
        EXPECT_EQ(CSplashWnd::GetSplash()->GetWindowRect(),
                  QRect((workWidth - c.width) / 2, (workHeight - c.height) / 2, c.width, c.height));
        CSplashWnd::HideSplash(true);
        EXPECT_EQ(CSplashWnd::GetSplash(), nullptr);
    }
}

TEST_F(SplashWndTest, HidingWaitsForTheRestOfTheMinimumTimeUnlessToldNot)
{
    const std::string picture = Picture(100, 80);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(CSplashWnd::ShowSplashFrom(picture, 600));
    CSplashWnd::HideSplash(false);
    EXPECT_GE(clock.elapsed(), 600);

    // Asked to go at once, it goes long before its minimum time.
    clock.restart();
    ASSERT_TRUE(CSplashWnd::ShowSplashFrom(picture, 60000));
    CSplashWnd::HideSplash(true);
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(CSplashWnd::GetSplash(), nullptr);
}
