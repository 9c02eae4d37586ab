#include <IImage.h>
#include <IVideoDriver.h>
#include <gtest/gtest.h>

#include "ExpectThrows.h"
#include "IrrlichtFixture.h"

namespace {

using irrlicht_testing::IrrlichtTest;
using irrlicht_testing::kHeight;
using irrlicht_testing::kWidth;

constexpr int kCentreX = kWidth / 2;
constexpr int kCentreY = kHeight / 2;

struct Pixel {
    int red, green, blue;
};

// The picture the driver shows, read back pixel by pixel.
class Picture {
public:
    explicit Picture(irr::video::IVideoDriver* driver) : image_(driver->createScreenShot()) {}
    ~Picture() {
        if (image_ != nullptr) image_->drop();
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool Valid() const { return image_ != nullptr; }
    Pixel At(int x, int y) const {
        const irr::video::SColor c = image_->getPixel(static_cast<irr::u32>(x), static_cast<irr::u32>(y));
        return {static_cast<int>(c.getRed()), static_cast<int>(c.getGreen()), static_cast<int>(c.getBlue())};
    }
    bool IsBackground(int x, int y) const {
        const Pixel p = At(x, y);
        return p.red == 200 && p.green == 200 && p.blue == 200;
    }
    bool IsRed(int x, int y) const {
        const Pixel p = At(x, y);
        return p.red > 150 && p.green < 60 && p.blue < 60;
    }
    // How many pixels of the rectangle differ from the background.
    int Marked(int left, int top, int right, int bottom) const {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) count += IsBackground(x, y) ? 0 : 1;
        }
        return count;
    }

private:
    irr::video::IImage* image_;
};

class IrrlichtRenderTest : public IrrlichtTest {
protected:
    void SetUp() override {
        IrrlichtTest::SetUp();
        mesh = engine->LoadMesh("cube.x");
        ASSERT_NE(mesh, nullptr);
    }

    Picture Draw(mora::ICamera* camera) {
        engine->IsRunning();
        engine->DrawScene(camera);
        return Picture(Device()->getVideoDriver());
    }

    mora::IMesh* mesh = nullptr;
};

TEST_F(IrrlichtRenderTest, ModelInFrontOfTheCameraShowsInThePicture) {
    mora::ICamera* camera = engine->CreateCamera(mora::kManual, 0, 0, -6);
    mora::IModel* cube = mesh->CreateModel(0, 0, 0);
    {
        const Picture picture = Draw(camera);
        ASSERT_TRUE(picture.Valid());
        EXPECT_TRUE(picture.IsRed(kCentreX, kCentreY));
        EXPECT_TRUE(picture.IsBackground(2, 2));
        EXPECT_TRUE(picture.IsBackground(kWidth - 3, kHeight - 3));
    }

    // Out of the view: the picture is background only.
    cube->SetX(100);
    EXPECT_EQ(Draw(camera).Marked(0, 0, kWidth, kHeight), 0);

    // A turned camera finds it again.
    camera->SetPosition(100, 0, 6);
    camera->RotateY(180);
    EXPECT_TRUE(Draw(camera).IsRed(kCentreX, kCentreY));

    // Moving the camera after turning it keeps it looking the same way.
    camera->SetPosition(100, 0, 8);
    EXPECT_TRUE(Draw(camera).IsRed(kCentreX, kCentreY));
}

TEST_F(IrrlichtRenderTest, DrawSceneRendersThroughTheCameraItIsGiven) {
    mesh->CreateModel(0, 0, 0);
    mora::ICamera* towards = engine->CreateCamera(mora::kManual, 0, 0, -6);
    mora::ICamera* away = engine->CreateCamera(mora::kManual, 0, 0, 6);
    EXPECT_TRUE(Draw(towards).IsRed(kCentreX, kCentreY));
    EXPECT_TRUE(Draw(away).IsBackground(kCentreX, kCentreY));
    // Null keeps the camera of the previous frame.
    EXPECT_TRUE(Draw(nullptr).IsBackground(kCentreX, kCentreY));

    // Removing the camera in use hands the frame to another one.
    engine->RemoveCamera(away);
    EXPECT_TRUE(Draw(nullptr).IsRed(kCentreX, kCentreY));
}

TEST_F(IrrlichtRenderTest, AmbientLightReachesLitModels) {
    mora::ICamera* camera = engine->CreateCamera(mora::kManual, 0, 0, -6);
    mora::IModel* cube = mesh->CreateModel(0, 0, 0);
    cube->EnableLighting(true);
    engine->SetAmbientLight(0, 0, 0);
    const Pixel dark = Draw(camera).At(kCentreX, kCentreY);
    engine->SetAmbientLight(1, 1, 1);
    const Pixel lit = Draw(camera).At(kCentreX, kCentreY);
    EXPECT_LT(dark.red, 60);
    EXPECT_GT(lit.red, 150);

    // Switched off again, lighting no longer darkens the model.
    engine->SetAmbientLight(0, 0, 0);
    cube->EnableLighting(false);
    EXPECT_TRUE(Draw(camera).IsRed(kCentreX, kCentreY));
}

TEST_F(IrrlichtRenderTest, QueuedTextIsDrawnAlignedForOneFrame) {
    mora::IFont* font = engine->GetDefaultFont();
    ASSERT_NE(font, nullptr);
    const std::string text = "MMMM";
    const int width = font->GetTextWidth(text);
    const int height = font->GetTextHeight(text);

    // Nothing is drawn before the next frame...
    font->Draw(text, kWidth, kHeight, 0xFF000000u, mora::kRight, mora::kBottom);
    font->Draw(text, kCentreX, kCentreY, 0xFF000000u, mora::kCentre, mora::kMiddle);
    {
        const Picture picture = Draw(nullptr);
        EXPECT_GT(picture.Marked(kWidth - width, kHeight - height, kWidth, kHeight), 0);
        EXPECT_GT(picture.Marked(kCentreX - width / 2, kCentreY - height / 2, kCentreX + width / 2, kCentreY + height / 2), 0);
        EXPECT_EQ(picture.Marked(0, 0, kWidth, kCentreY - height), 0);
    }
    // ...and the queue empties with it.
    EXPECT_EQ(Draw(nullptr).Marked(0, 0, kWidth, kHeight), 0);

    font->Draw(text, 0, 0, 0xFF000000u, mora::kLeft, mora::kTop);
    {
        const Picture picture = Draw(nullptr);
        EXPECT_GT(picture.Marked(0, 0, width, height), 0);
        EXPECT_EQ(picture.Marked(width + 1, 0, kWidth, kHeight), 0);
    }
}

TEST_F(IrrlichtRenderTest, BadAlignmentFailsTheFrameButEmptiesTheQueue) {
    mora::IFont* font = engine->GetDefaultFont();
    font->Draw("left", 0, 0, 0xFF000000u, 5, mora::kTop);
    const mora::CMoraException failure = testing_support::CatchMora([&] { engine->DrawScene(nullptr); });
    EXPECT_EQ(failure.GetMessage(), "Invalid horizontal alignment");
    EXPECT_EQ(failure.GetCallStack(), "CIrrlichtEngine::DrawScene<-");

    font->Draw("top", 0, 0, 0xFF000000u, mora::kLeft, -1);
    EXPECT_MORA(engine->DrawScene(nullptr), "Invalid vertical alignment");
    engine->DrawScene(nullptr);
}

}  // namespace
