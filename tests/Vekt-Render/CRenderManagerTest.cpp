// The device-independent render manager: process specs from render descriptions and vertex
// layouts, sharing of processes and buckets, the draw order and what a bucket does with its queue.
// Processes and draw calls are recorded instead of reaching a device.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "ExpectMaths.h"
#include "ExpectThrows.h"
#include "MemoryBuffer.h"
#include "TestSurface.h"
#include "Vekt-Render/CRenderManager.h"

using namespace vekt;
using test_buffers::CMemoryBufferManager;
using test_buffers::RootOf;

namespace {

using Events = std::vector<std::string>;

// Formats primitive type, base vertex, vertex count and index count separated by spaces; the strip
// record in RenderBindsOnceDrawsTheQueueInOrderAndEmptiesIt prints as "0 4 5 0".
std::string RecordText(const SRenderRecord& record) {
    return std::to_string(record.primitiveType) + " " + std::to_string(record.baseVertex) + " " +
           std::to_string(record.numVertices) + " " + std::to_string(record.numIndices);
}

// Records Start, Finish and the per-primitive world matrix as events rather than drawing.
class CRecordingProcess : public CRenderProcess {
public:
    CRecordingProcess(const SRenderProcessSpec& spec, Events* events) : spec_(spec), events_(events) {}

    const SRenderProcessSpec& GetSpec() const override { return spec_; }
    void Start(const SRenderContext& context) override {
        // Rejects cull mode 3 with the same message the Direct3D process uses, which
        // AFailingBucketLeavesNoQueueBehind relies on.
        if (spec_.renderState.CullMode() == 3) VEKT_FATAL("Invalid parameter");
        lastContext = context;
        Note("start");
    }
    void Finish() override { Note("finish"); }
    void SetPrimitiveData(NodeMatrixHolder matrices, const SRenderRecord& record) override {
        // Element 12 is the x translation: a node made with MakeTranslation(2, 0, 0) logs "world
        // 2.000000". events_ is tested directly so no string is built when recording is off, which
        // keeps AFrameAllocatesNothingOnceTheQueuesHaveGrown free of allocations.
        if (events_ != nullptr) Note("world " + std::to_string((*matrices)[record.nodeIndex].e[12]));
    }

    // The context passed to the last Start, kept so the camera, view and projection matrices can
    // be checked.
    SRenderContext lastContext{};

private:
    void Note(const std::string& event) {
        if (events_ != nullptr) events_->push_back(event);
    }

    SRenderProcessSpec spec_;
    Events* events_;  // null: nothing is recorded
};

class CRecordingRenderManager : public CRenderManager {
public:
    // Non-indexed records arrive here and indexed ones arrive at DrawIndexedPrimitive; draws
    // counts both, even when recording is off.
    void DrawPrimitive(const SRenderRecord& record) override {
        ++draws;
        if (recording) events.push_back("draw " + RecordText(record));
    }
    void DrawIndexedPrimitive(const SRenderRecord& record) override {
        ++draws;
        if (recording) events.push_back("draw indexed " + RecordText(record));
    }

    Events events;
    bool recording = true;
    int draws = 0;
    EResult makeFailure = kOK;  // thrown by the next process made, as a process that cannot draw does
    int made = 0;

protected:
    CRenderProcess* MakeCRenderProcess(const SRenderProcessSpec& spec, const SRenderBucketDesc&) override {
        // std::exchange resets makeFailure to kOK, so only the next single make fails.
        if (makeFailure != kOK) throw CErrorException(std::exchange(makeFailure, kOK));
        ++made;
        // The recording choice is fixed when the process is made: processes made while recording
        // is off never log.
        return new CRecordingProcess(spec, recording ? &events : nullptr);
    }
};

class CRecordingSurface : public test_device::CTestSurface {
public:
    explicit CRecordingSurface(Events* events) : events_(events) {}
    // Logs the stage it is bound to, so the order of texture binding shows up among the draw
    // events.
    void UseAsTextureSource(std::uint32_t stage) override { events_->push_back("texture " + std::to_string(stage)); }

private:
    Events* events_;
};

const SMeshDataStruct kPositions = {{kFloat3, kPosition0}};
const SMeshDataStruct kIndices = {{kUShort1, kIndex}};

// Cull mode is left as Clear sets it; only lighting and blend mode are chosen.
SRenderState State(unsigned blendMode = 0) {
    SRenderState state;
    state.Clear();
    state.SetLighting(1);
    state.SetBlendMode(blendMode);
    return state;
}

class RenderManagerTest : public ::testing::Test {
protected:
    IBuffer* Buffer(const SMeshDataStruct& layout, std::uint32_t count = 4) {
        IBuffer* buffer = nullptr;
        EXPECT_EQ(buffers.CreateBuffer(kWriteOnly, layout, count, 1, &buffer), kOK);
        return buffer;
    }

    SRenderBucketDesc Desc(IBuffer* vertices, IBuffer* indices = nullptr, std::vector<ITextureSurface*> textures = {}) {
        SRenderBucketDesc desc;
        desc.buffers[desc.numBuffers++] = vertices;
        if (indices != nullptr) desc.buffers[desc.numBuffers++] = indices;
        for (ITextureSurface* texture : textures) desc.textures[desc.numTextures++] = texture;
        return desc;
    }

    CRenderBucket* Bucket(const SRenderState& state, const SRenderBucketDesc& desc) {
        CRenderBucket* bucket = nullptr;
        EXPECT_EQ(manager.GetRenderBucket(state, desc, &bucket), kOK);
        return bucket;
    }

    // Builds a spec from a fresh buffer of `layout`; the spec is cleared first so fields the
    // manager does not set compare as zero.
    SRenderProcessSpec Spec(const SMeshDataStruct& layout, const SRenderState& state = State()) {
        SRenderProcessSpec spec;
        spec.Clear();
        EXPECT_EQ(manager.CreateRenderProcessSpec(state, Desc(Buffer(layout)), &spec), kOK);
        return spec;
    }

    CMemoryBufferManager buffers{1 << 20};
    CRecordingRenderManager manager;
};

struct SLayoutCase {
    const char* name;
    SMeshDataStruct layout;
    // The spec values each layout is expected to produce, in the order of the accessors checked
    // below.
    unsigned positionKind, skinning, numBlendWeights, hasNormal, normalKind, tangentFrame, diffuse, specular;
};

TEST_F(RenderManagerTest, ProcessSpecFieldsComeFromTheVertexLayout) {
    // Among the rows: a usage-0 position wins over usage 2 even when listed second; weights give
    // skinning 1 with indices and 2 without; tangent frame is 1 with a binormal and 2 with a
    // tangent alone; both kFloat4 and kColour colours give source 2.
    const SLayoutCase cases[] = {
        {"position only", {{kFloat3, kPosition0}}, 0, 0, 0, 0, 0, 0, 0, 0},
        {"pre-transformed position", {{kFloat4, kPosition2}}, 2, 0, 0, 0, 0, 0, 0, 0},
        {"usage 0 found before usage 2", {{kFloat4, kPosition2}, {kFloat3, kPosition0}}, 0, 0, 0, 0, 0, 0, 0, 0},
        {"normal with XYZW position", {{kFloat4, kPosition3}, {kFloat3, kNormal}}, 3, 0, 0, 1, 2, 0, 0, 0},
        {"normal with usage 1 position", {{kFloat3, kPosition1}, {kFloat3, kNormal}}, 1, 0, 0, 1, 1, 0, 0, 0},
        {"3 weights, 3 indices",
         {{kFloat3, kPosition0}, {kFloat3, kBlendWeights}, {kUByte3, kBlendIndices}}, 0, 1, 3, 0, 0, 0, 0, 0},
        {"4 short weights, 4 indices",
         {{kFloat3, kPosition0}, {kUShortN4, kBlendWeights}, {kUShort4, kBlendIndices}}, 0, 1, 4, 0, 0, 0, 0, 0},
        {"2 half weights, 2 indices",
         {{kFloat3, kPosition0}, {kHalf2, kBlendWeights}, {kUByte2, kBlendIndices}}, 0, 1, 2, 0, 0, 0, 0, 0},
        {"weights without indices", {{kFloat3, kPosition0}, {kFloat2, kBlendWeights}}, 0, 2, 0, 0, 0, 0, 0, 0},
        {"tangent and binormal",
         {{kFloat3, kPosition0}, {kFloat3, kTangent}, {kFloat3, kBinormal}}, 0, 0, 0, 0, 0, 1, 0, 0},
        {"tangent only", {{kFloat3, kPosition0}, {kFloat3, kTangent}}, 0, 0, 0, 0, 0, 2, 0, 0},
        {"colours", {{kFloat3, kPosition0}, {kFloat4, kDiffuse}, {kColour, kSpecular}}, 0, 0, 0, 0, 0, 0, 2, 2},
    };
    for (const SLayoutCase& row : cases) {
        SCOPED_TRACE(row.name);
        const SRenderProcessSpec spec = Spec(row.layout);
        EXPECT_EQ(spec.PositionKind(), row.positionKind);
        EXPECT_EQ(spec.Skinning(), row.skinning);
        EXPECT_EQ(spec.NumBlendWeights(), row.numBlendWeights);
        EXPECT_EQ(spec.HasNormal(), row.hasNormal);
        EXPECT_EQ(spec.NormalKind(), row.normalKind);
        EXPECT_EQ(spec.TangentFrame(), row.tangentFrame);
        EXPECT_EQ(spec.DiffuseSource(), row.diffuse);
        EXPECT_EQ(spec.SpecularSource(), row.specular);
        EXPECT_EQ(spec.layout[4], 1);  // byte 57: the constant, nothing else
        // Blend mode 0 from State() leaves depth mode 0.
        EXPECT_EQ(spec.DepthMode(), 0u);
    }
}

TEST_F(RenderManagerTest, ProcessSpecCopiesTheRenderDescriptionAndDerivesDepthFromBlending) {
    // Blend modes 0 and 1 keep depth mode 0; modes 2 to 4 give depth mode 2.
    const unsigned depthOfBlendMode[] = {0, 0, 2, 2, 2};
    for (unsigned blend = 0; blend < 5; ++blend) {
        SCOPED_TRACE(blend);
        SRenderState state = State(blend);
        state.SetCullMode(2);
        state.SetAlphaTest(1);
        state.SetAlphaRef(127);
        const SRenderProcessSpec spec = Spec(kPositions, state);
        // The whole render state is copied byte for byte into the spec.
        EXPECT_EQ(std::memcmp(spec.renderState.bytes, state.bytes, sizeof(state.bytes)), 0);
        EXPECT_EQ(spec.DepthMode(), depthOfBlendMode[blend]);
        EXPECT_EQ(spec.layout[6], depthOfBlendMode[blend]);  // byte 59: nothing but the depth mode
        for (std::uint8_t reserved : spec.reserved) EXPECT_EQ(reserved, 0);
    }
}

TEST_F(RenderManagerTest, BitsOutsideTheFieldsTakeNoPartInSharing) {
    // The unused stage records and the spare high bits are not part of the description: states that
    // differ only there must hash alike and share their process.
    SRenderState state = State();
    SRenderState noisy = state;
    // These bits fall outside every field, so they must not change equality, the hash or the
    // stored spec.
    noisy.bytes[0] |= 0x80;
    noisy.bytes[3] |= 0xE0;
    noisy.bytes[9] = 0xFF;
    ASSERT_TRUE(state == noisy);
    const SRenderBucketDesc desc = Desc(Buffer(kPositions));
    EXPECT_EQ(Bucket(state, desc), Bucket(noisy, desc));
    EXPECT_EQ(manager.GetNumProcesses(), 1u);
    SRenderProcessSpec spec;
    ASSERT_EQ(manager.CreateRenderProcessSpec(noisy, desc, &spec), kOK);
    // The spec keeps the cleaned bytes: byte 0 matches the clean state and byte 9 returns to zero.
    EXPECT_EQ(spec.renderState.bytes[0], state.bytes[0]);
    EXPECT_EQ(spec.renderState.bytes[9], 0);
}

TEST_F(RenderManagerTest, BlendIndicesThatDoNotFitTheWeightsCreateNothing) {
    // Three weights with four blend indices: the counts disagree, so spec creation fails with
    // kInvalidFormat.
    const SMeshDataStruct layout = {{kFloat3, kPosition0}, {kFloat3, kBlendWeights}, {kUByte4, kBlendIndices}};
    const SRenderBucketDesc desc = Desc(Buffer(layout));
    SRenderProcessSpec spec;
    EXPECT_EQ(manager.CreateRenderProcessSpec(State(), desc, &spec), kInvalidFormat);
    CRenderBucket* bucket = nullptr;
    EXPECT_EQ(manager.GetRenderBucket(State(), desc, &bucket), kInvalidFormat);
    // Nothing is created and the output bucket stays null.
    EXPECT_EQ(bucket, nullptr);
    EXPECT_EQ(manager.GetNumProcesses(), 0u);
    EXPECT_EQ(manager.GetNumBuckets(), 0u);
}

TEST_F(RenderManagerTest, DescriptionsTheProcessesCannotReadAreFatal) {
    SRenderProcessSpec spec;
    // The layout has a normal but no position.
    EXPECT_FATAL(manager.CreateRenderProcessSpec(State(), Desc(Buffer({{kFloat3, kNormal}})), &spec),
                 "No vertex coordinates in vertex data");
    EXPECT_FATAL(manager.CreateRenderProcessSpec(State(), SRenderBucketDesc{}, &spec), "No buffer data");
    SRenderBucketDesc tooMany = Desc(Buffer(kPositions));
    tooMany.numTextures = kMaxBucketTextures + 1;
    EXPECT_FATAL(manager.CreateRenderProcessSpec(State(), tooMany, &spec), "Invalid parameter");
    SRenderBucketDesc missingTexture = Desc(Buffer(kPositions));
    // One texture is declared but slot 0 was never filled.
    missingTexture.numTextures = 1;
    const CFatalException fatal = testing_support::CatchFatal([&] {
        CRenderBucket* bucket = nullptr;
        manager.GetRenderBucket(State(), missingTexture, &bucket);
    });
    EXPECT_EQ(fatal.Message(), "Invalid parameter");
    // The stack shows the check runs in CreateRenderProcessSpec, reached through GetRenderProcess
    // from GetRenderBucket.
    EXPECT_EQ(fatal.CallStack(),
              "vekt::CRenderManager::CreateRenderProcessSpec <- vekt::CRenderManager::GetRenderProcess <- "
              "vekt::CRenderManager::GetRenderBucket <- ");
}

TEST_F(RenderManagerTest, EqualRequestsShareBucketsAndEqualSpecsShareProcesses) {
    Events unused;
    CRecordingSurface stone(&unused), grass(&unused);
    IBuffer* vertices = Buffer(kPositions);
    IBuffer* indices = Buffer(kIndices);
    CRenderBucket* first = Bucket(State(), Desc(vertices, indices, {&stone}));
    EXPECT_EQ(Bucket(State(), Desc(vertices, indices, {&stone})), first);
    CRenderBucket* otherTexture = Bucket(State(), Desc(vertices, indices, {&grass}));
    EXPECT_NE(otherTexture, first);
    // A different texture makes a separate bucket but keeps the same spec, and so the same
    // process.
    EXPECT_EQ(otherTexture->GetSpec().process, first->GetSpec().process);
    // The shader pair was chosen for a textured bucket; an untextured one with an equal spec shares it.
    CRenderBucket* untextured = Bucket(State(), Desc(vertices, indices));
    EXPECT_EQ(untextured->GetSpec().process, first->GetSpec().process);
    // Four bucket requests so far, but only one process was made.
    EXPECT_EQ(manager.made, 1);

    IBuffer* otherIndices = Buffer(kIndices);
    EXPECT_NE(Bucket(State(), Desc(vertices, otherIndices, {&stone})), first);
    IBuffer* coloured = Buffer({{kFloat3, kPosition0}, {kColour, kDiffuse}});
    EXPECT_NE(Bucket(State(), Desc(coloured, indices, {&stone}))->GetSpec().process, first->GetSpec().process);
    EXPECT_NE(Bucket(State(1), Desc(vertices, indices, {&stone}))->GetSpec().process, first->GetSpec().process);
    EXPECT_EQ(manager.GetNumProcesses(), 3u);
    // Processes: the first, the coloured layout and blend mode 1 make 3. Buckets: first,
    // otherTexture, untextured, otherIndices, coloured and blend 1 make 6.
    EXPECT_EQ(manager.GetNumBuckets(), 6u);
}

TEST_F(RenderManagerTest, AProcessThatCannotBeMadeIsNotKept) {
    const SRenderBucketDesc desc = Desc(Buffer(kPositions));
    CRenderBucket* bucket = nullptr;
    manager.makeFailure = kFileError;
    EXPECT_EQ(manager.GetRenderBucket(State(), desc, &bucket), kFileError);
    EXPECT_EQ(manager.GetNumProcesses(), 0u);
    EXPECT_EQ(manager.GetNumBuckets(), 0u);
    // The retry succeeds, and made counts only the process that was actually created.
    EXPECT_EQ(manager.GetRenderBucket(State(), desc, &bucket), kOK);
    EXPECT_NE(bucket, nullptr);
    EXPECT_EQ(manager.made, 1);
}

TEST_F(RenderManagerTest, SortingPutsBlendingLastAndKeepsTheOrderOfEqualModes) {
    const unsigned modes[] = {4, 0, 1, 0, 4, 2, 3, 0};
    std::vector<CRenderBucket*> made;
    for (unsigned mode : modes) made.push_back(Bucket(State(mode), Desc(Buffer(kPositions))));
    manager.SortBuckets();
    // Buckets are ordered by blend mode, with equal modes kept in creation order: the mode-0
    // buckets at indices 1, 3 and 7, then modes 1, 2 and 3, then the mode-4 buckets at 0 and 4.
    const std::vector<std::size_t> expected = {1, 3, 7, 2, 5, 6, 0, 4};
    ASSERT_EQ(manager.GetNumBuckets(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(manager.GetBucket(i), made[expected[i]]) << i;
    // A new bucket draws last until the next sort.
    CRenderBucket* opaque = Bucket(State(0), Desc(Buffer(kPositions)));
    // The new bucket is appended after the eight existing ones at index 8.
    EXPECT_EQ(manager.GetBucket(expected.size()), opaque);
    manager.SortBuckets();
    // After the next sort it follows the three earlier mode-0 buckets, at index 3.
    EXPECT_EQ(manager.GetBucket(3), opaque);
}

TEST_F(RenderManagerTest, RenderBindsOnceDrawsTheQueueInOrderAndEmptiesIt) {
    Events& events = manager.events;
    CRecordingSurface surface(&events);
    IBuffer* vertices = Buffer(kPositions, 8);
    IBuffer* indices = Buffer(kIndices, 6);
    // The same surface in both texture slots, so both stages 0 and 1 appear in the events.
    CRenderBucket* bucket = Bucket(State(), Desc(vertices, indices, {&surface, &surface}));

    CMatrix4x4 nodes[2];
    nodes[0].MakeTranslation(CVector3(1.0f, 0.0f, 0.0f));
    nodes[1].MakeTranslation(CVector3(2.0f, 0.0f, 0.0f));
    const CMatrix4x4* holder = nodes;
    // The strip uses node 1 (translation 2) and is drawn without indices; the list uses node 0
    // (translation 1) and six indices.
    SRenderRecord strip{kTriangleStrip, 4, 0, 5, 0, 0, 0, 1};
    SRenderRecord list{kTriangleList, 4, 0, 4, 10, 0, 6, 0};
    bucket->AddPrimitive(&holder, &strip);
    bucket->AddPrimitive(&holder, &list);
    EXPECT_EQ(bucket->GetNumQueued(), 2u);

    CMatrix4x4 camera;
    camera.MakeTranslation(CVector3(0.0f, 0.0f, -5.0f));
    CMatrix4x4 projection(2, 0, 0, 0,  //
                          0, 3, 0, 0,  //
                          0, 0, 1, 1,  //
                          0, 0, 1, 0);
    manager.Render(camera, projection);

    // Textures are bound before Start, once per bucket rather than per primitive; each record then
    // gets its world matrix and its draw call, in queue order.
    const Events expected = {"texture 0", "texture 1", "start",  "world 2.000000", "draw 0 4 5 0",
                             "world 1.000000", "draw indexed 1 4 4 6", "finish"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(RootOf(vertices).lastDataSource.stream, 0u);
    // 12 bytes is one float3 position.
    EXPECT_EQ(RootOf(vertices).lastDataSource.stride, 12u);  // the sub-buffer's own element size
    EXPECT_EQ(RootOf(indices).lastDataSource.stream, 1u);
    const SRenderContext& context = static_cast<CRecordingProcess*>(bucket->GetSpec().process)->lastContext;
    testing_support::ExpectMatrixNear(context.cameraMatrix, camera);
    // The view is the camera's inverse, and viewProj is projection multiplied by view.
    testing_support::ExpectMatrixNear(context.viewMatrix, camera.RotTransInverse());
    testing_support::ExpectMatrixNear(context.projectionMatrix, projection);
    testing_support::ExpectMatrixNear(context.viewProjMatrix, projection * camera.RotTransInverse());
    EXPECT_EQ(bucket->GetNumQueued(), 0u);

    events.clear();
    manager.Render(camera, projection);
    // An empty bucket binds nothing and does not start its process.
    EXPECT_TRUE(events.empty());
}

TEST_F(RenderManagerTest, AFrameAllocatesNothingOnceTheQueuesHaveGrown) {
    // With recording off no event strings are built, so any allocation comes from the manager
    // itself.
    manager.recording = false;
    std::vector<CRenderBucket*> buckets;
    for (unsigned mode : {0u, 1u, 4u}) buckets.push_back(Bucket(State(mode), Desc(Buffer(kPositions))));
    const SRenderRecord record{kTriangleList, 0, 0, 3, 0, 0, 0, 0};
    const CMatrix4x4 identity = IdentityMatrix();
    const CMatrix4x4* holder = &identity;
    auto frame = [&] {
        // 300 primitives per frame, 100 for each of the three buckets.
        for (int i = 0; i < 300; ++i) buckets[i % 3]->AddPrimitive(&holder, &record);
        manager.Render(identity, identity);
    };
    // The first frame grows the queues; the following two must reuse that storage.
    frame();
    const std::size_t before = allocation_counter::Allocations();
    frame();
    frame();
    EXPECT_EQ(allocation_counter::Allocations(), before);
    // Three frames of 300 primitives each give 900 draws.
    EXPECT_EQ(manager.draws, 900);
}

TEST_F(RenderManagerTest, AnEmptyQueueChecksNothingAndAFullOneChecksEverything) {
    SRenderRecord record{kTriangleList, 0, 0, 3, 0, 0, 0, 0};
    const CMatrix4x4 identity = IdentityMatrix();
    const CMatrix4x4* holder = &identity;
    const SRenderContext context{};

    CRenderBucket noBuffers(&manager, SRenderBucketSpec{});
    // With an empty queue Render checks nothing, not even the null context.
    noBuffers.Render(nullptr);
    noBuffers.AddPrimitive(&holder, &record);
    // Once something is queued a bucket without buffers fails, and its queue is emptied anyway.
    EXPECT_FATAL(noBuffers.Render(&context), "No buffer data");
    EXPECT_EQ(noBuffers.GetNumQueued(), 0u);

    SRenderBucketSpec spec;
    spec.desc = Desc(Buffer(kPositions));
    CRenderBucket noProcess(&manager, spec);
    noProcess.AddPrimitive(&holder, &record);
    // A desc with buffers but no process fails at render time.
    EXPECT_FATAL(noProcess.Render(&context), "No render process");

    CRenderBucket* bucket = Bucket(State(), spec.desc);
    bucket->AddPrimitive(&holder, &record);
    // A real bucket rejects a null context when it has work queued, and AddPrimitive rejects a
    // null record.
    EXPECT_FATAL(bucket->Render(nullptr), "Invalid parameter");
    EXPECT_FATAL(bucket->AddPrimitive(&holder, nullptr), "Invalid parameter");
}

TEST_F(RenderManagerTest, AFailingBucketLeavesNoQueueBehind) {
    SRenderState broken = State();
    // Cull mode 3 makes CRecordingProcess::Start fail.
    broken.SetCullMode(3);
    CRenderBucket* first = Bucket(broken, Desc(Buffer(kPositions)));
    CRenderBucket* second = Bucket(State(), Desc(Buffer(kPositions)));
    SRenderRecord record{kTriangleList, 0, 0, 3, 0, 0, 0, 0};
    const CMatrix4x4 identity = IdentityMatrix();
    const CMatrix4x4* holder = &identity;
    first->AddPrimitive(&holder, &record);
    second->AddPrimitive(&holder, &record);
    const CFatalException fatal = testing_support::CatchFatal([&] { manager.Render(identity, identity); });
    EXPECT_EQ(fatal.Message(), "Invalid parameter");
    // The reported stack starts at the bucket's Render, called from the manager's Render.
    EXPECT_EQ(fatal.CallStack(), "vekt::CRenderBucket::Render <- vekt::CRenderManager::Render <- ");
    EXPECT_EQ(first->GetNumQueued(), 0u);
    // The failure empties the queue of the bucket that was not reached as well.
    EXPECT_EQ(second->GetNumQueued(), 0u);
    manager.events.clear();
    manager.Render(identity, identity);
    // Nothing is left over, so the next frame logs no events.
    EXPECT_TRUE(manager.events.empty());
}

}  // namespace
