#include "FakeEngine.h"

#include <cmath>
#include <sstream>

namespace fake {

namespace {

constexpr float kDegreesToRadians = 3.1415927f / 180.0f;

// Numbers as a person writes them: "200", "-5", "0.5" (and -0 as 0).
std::string Text(float value) {
    std::ostringstream out;
    out << value + 0.0f;
    return out.str();
}

std::string Text(float x, float y, float z) { return Text(x) + " " + Text(y) + " " + Text(z); }

Rotation Multiply(const Rotation& a, const Rotation& b) {
    Rotation product{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) {
                sum += a[row * 3 + k] * b[k * 3 + column];
            }
            product[row * 3 + column] = sum;
        }
    }
    return product;
}

Rotation AboutAxis(int axis, float degrees) {
    const float c = std::cos(degrees * kDegreesToRadians);
    const float s = std::sin(degrees * kDegreesToRadians);
    switch (axis) {
        case 0:
            return {1, 0, 0, 0, c, -s, 0, s, c};
        case 1:
            return {c, 0, s, 0, 1, 0, -s, 0, c};
        default:
            return {c, -s, 0, s, c, 0, 0, 0, 1};
    }
}

}  // namespace

void CFakeNode::SetPosition(float x, float y, float z) {
    Record("SetPosition " + Text(x, y, z));
    position_ = {x, y, z};
}

void CFakeNode::Move(float dx, float dy, float dz) {
    Record("Move " + Text(dx, dy, dz));
    position_[0] += dx;
    position_[1] += dy;
    position_[2] += dz;
}

void CFakeNode::ResetRotation() {
    Record("ResetRotation");
    rotation_ = {1, 0, 0, 0, 1, 0, 0, 0, 1};
}

void CFakeNode::TurnAboutWorldAxis(int axis, float degrees) {
    rotation_ = Multiply(AboutAxis(axis, degrees), rotation_);
}

void CFakeNode::RotateX(float degrees) {
    Record("RotateX " + Text(degrees));
    TurnAboutWorldAxis(0, degrees);
}

void CFakeNode::RotateY(float degrees) {
    Record("RotateY " + Text(degrees));
    TurnAboutWorldAxis(1, degrees);
}

void CFakeNode::RotateZ(float degrees) {
    Record("RotateZ " + Text(degrees));
    TurnAboutWorldAxis(2, degrees);
}

void CFakeNode::Scale(float factor) {
    Record("Scale " + Text(factor));
    scale_ *= factor;
}

void CFakeNode::GetMatrix(float matrix[16]) {
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            matrix[column * 4 + row] = rotation_[row * 3 + column] * scale_;
        }
        matrix[column * 4 + 3] = 0.0f;
    }
    matrix[12] = position_[0];
    matrix[13] = position_[1];
    matrix[14] = position_[2];
    matrix[15] = 1.0f;
}

void CFakeModel::SetSkin(const std::string& textureFile, int layer) {
    skins_.push_back(layer == 0 ? textureFile : textureFile + " layer " + std::to_string(layer));
}

mora::IModel* CFakeMesh::CreateModel(float x, float y, float z) {
    if (log_ != nullptr) {
        log_->push_back("CreateModel " + name_ + " " + Text(x, y, z));
    }
    models_.push_back(std::make_unique<CFakeModel>(this, x, y, z));
    return models_.back().get();
}

std::vector<SDrawCall> CFakeFont::DrawsInFrame(int frame) const {
    std::vector<SDrawCall> inFrame;
    for (const SDrawCall& draw : draws_) {
        if (draw.frame == frame) {
            inFrame.push_back(draw);
        }
    }
    return inFrame;
}

void CFakeFont::Draw(const std::string& text, int x, int y, std::uint32_t colour, int horizontalAlign,
                     int verticalAlign) {
    draws_.push_back({text, x, y, colour, horizontalAlign, verticalAlign, engine_.CurrentFrame()});
}

void CFakeEngine::AddFrames(int count, const SFrame& frame) {
    for (int i = 0; i < count; ++i) {
        AddFrame(frame);
    }
}

void CFakeEngine::ReportSize(int width, int height) {
    width_ = width;
    height_ = height;
    sizeOverridden_ = true;
}

CFakeFont& CFakeEngine::Font(int size) {
    for (auto& font : fonts_) {
        if (font->Size() == size) {
            return *font;
        }
    }
    throw std::out_of_range("no font of size " + std::to_string(size));
}

void CFakeEngine::StartWindowed(int width, int height) {
    log_.push_back("StartWindowed " + std::to_string(width) + " " + std::to_string(height));
    started_ = true;
    if (!sizeOverridden_) {
        width_ = width;
        height_ = height;
    }
}

bool CFakeEngine::StartFullscreen(int width, int height) {
    log_.push_back("StartFullscreen " + std::to_string(width) + " " + std::to_string(height));
    if (!fullScreenOffered_) return false;
    started_ = true;
    if (!sizeOverridden_) {
        width_ = width;
        height_ = height;
    }
    return true;
}

void CFakeEngine::Delete() {
    log_.push_back("Delete");
    deleted_ = true;
}

void CFakeEngine::Stop() {
    log_.push_back("Stop");
    stopped_ = true;
}

bool CFakeEngine::IsRunning() {
    if (!started_ || stopped_ || script_.empty()) {
        return false;
    }
    current_ = script_.front();
    script_.pop_front();
    unreportedTime_ += current_.frameTime;
    ++frame_;
    return true;
}

mora::IMesh* CFakeEngine::LoadMesh(const std::string& fileName) {
    log_.push_back("LoadMesh " + fileName);
    if (failingMeshes_.count(fileName) != 0) {
        return nullptr;
    }
    auto& mesh = meshes_[fileName];
    if (!mesh) {
        mesh = std::make_unique<CFakeMesh>(fileName, &log_);
    }
    return mesh.get();
}

mora::ICamera* CFakeEngine::CreateCamera(int type, float x, float y, float z) {
    log_.push_back("CreateCamera " + std::to_string(type) + " " + Text(x, y, z));
    cameras_.push_back(std::make_unique<CFakeCamera>(type, x, y, z));
    return cameras_.back().get();
}

void CFakeEngine::DrawScene(mora::ICamera*) { log_.push_back("DrawScene"); }

mora::IFont* CFakeEngine::CreateFont(const std::string& faceName, int size) {
    log_.push_back("CreateFont " + faceName + " " + std::to_string(size));
    fonts_.push_back(std::make_unique<CFakeFont>(*this, size));
    return fonts_.back().get();
}

bool CFakeEngine::KeyPressed(int keyCode) { return current_.pressed.erase(keyCode) != 0; }

// A KeyDown report also uses up the press, as the real engine's does.
bool CFakeEngine::KeyDown(int keyCode) {
    const bool hit = current_.pressed.erase(keyCode) != 0;
    return hit || current_.held.count(keyCode) != 0;
}

float CFakeEngine::GetFrameTime() {
    log_.push_back("GetFrameTime");
    const float elapsed = unreportedTime_;
    unreportedTime_ = 0.0f;
    return elapsed;
}

}  // namespace fake
