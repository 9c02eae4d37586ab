/*
 * Tests CResourceManager's file search (current directory, then type folders, then general
 * folders), its lookup of files named by models from other systems, and its sharing of resources
 * by type, file, param and id. They also cover release counting, failing construction, removal of
 * a type and destruction of the manager. The fixture gives each test a fresh temporary directory
 * as the current directory. It registers "Mesh" and "Respecced" with no default extension.
 * CCountedResource's static counter shows how many created objects are still alive, so deletions
 * by the manager can be checked.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>

#include "ExpectThrows.h"
#include "Vekt-Render/CResourceManager.h"

using vekt::CResource;
using vekt::CResourceManager;
using vekt::IRenderDevice;
using vekt::kUnsharedResourceId;
using vekt::SResourceSpec;

namespace fs = std::filesystem;

namespace {

// Counts live objects; some params make construction fail in the ways a loader can.
class CCountedResource : public CResource {
public:
    // Values of SResourceSpec::param that make construction throw; any other value, such as the 0
    // most tests pass, constructs normally.
    enum { kThrowsError = 1, kThrowsFatal = 2, kThrowsBadAlloc = 3, kThrowsStd = 4 };

    // The switch runs before the increment, so a constructor that throws never counts. Its
    // destructor does not run either, because the object never finished construction, so alive
    // stays balanced.
    CCountedResource(IRenderDevice*, const SResourceSpec& description) : CResource(description) {
        switch (description.param) {
            case kThrowsError: throw vekt::CErrorException(vekt::kFileError);
            case kThrowsFatal: VEKT_FATAL("Cannot load");
            case kThrowsBadAlloc: throw std::bad_alloc();
            case kThrowsStd: throw std::runtime_error("broken");
            default: break;
        }
        ++alive;
    }
    ~CCountedResource() override { --alive; }

    // Static, so it outlives each manager and each test; SetUp resets it to 0.
    static inline int alive = 0;
};

// A second resource class, so a test can tell from the dynamic type which factory built a
// resource; also registered as "Scene".
class COtherResource : public CResource {
public:
    COtherResource(IRenderDevice*, const SResourceSpec& description) : CResource(description) {}
};

// Reports whatever description a test gives it, as a resource whose description changed after
// indexing would.
class CRespeccedResource : public CResource {
public:
    // Starts out reporting the real description; a test may later overwrite reported so GetSpec no
    // longer matches the entry the manager filed it under.
    CRespeccedResource(IRenderDevice*, const SResourceSpec& description)
        : CResource(description), reported(description) {}
    const SResourceSpec& GetSpec() const override { return reported; }
    SResourceSpec reported;
};

// Each test runs in a fresh directory of its own, which is the current directory.
class ResourceManagerTest : public ::testing::Test {
protected:
    // The directory name joins the process id and the test name so that separate runs and tests
    // never share a folder. remove_all clears anything left by an earlier run that stopped before
    // TearDown.
    void SetUp() override {
        previous_ = fs::current_path();
        root_ = fs::temp_directory_path() /
                ("vekt-resources-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::current_path(root_);
        CCountedResource::alive = 0;
        ASSERT_TRUE(manager_.RegisterResourceType<CCountedResource>("Mesh", ""));
        ASSERT_TRUE(manager_.RegisterResourceType<CRespeccedResource>("Respecced", ""));
    }
    // Leaves the test directory before deleting it, so the process's current directory never
    // points at a removed folder.
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(root_);
    }

    // Creates any missing parent folders, then writes a one-byte file; paths given here use
    // forward slashes.
    static void Touch(const fs::path& file) {
        if (file.has_parent_path()) fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }

    // Built with a null device; none of the resource classes here use the device pointer.
    CResourceManager manager_{nullptr};
    fs::path previous_;
    fs::path root_;
};

}  // namespace

TEST_F(ResourceManagerTest, FindsTheCurrentDirectoryThenTypeFoldersThenGeneralFolders) {
    Touch("model.x");
    Touch("typed/model.x");
    Touch("general/model.x");
    ASSERT_TRUE(manager_.AddFolder("general", ""));
    ASSERT_TRUE(manager_.AddFolder("typed", "Mesh"));

    // A file in the current directory comes back exactly as named, with no folder prefix.
    EXPECT_EQ(manager_.FindResourceFile("Mesh", "model.x"), "model.x");
    fs::remove("model.x");
    // Found paths join folder and name with a backslash, even though the file was created with a
    // forward slash.
    EXPECT_EQ(manager_.FindResourceFile("Mesh", "model.x"), "typed\\model.x");
    fs::remove("typed/model.x");
    EXPECT_EQ(manager_.FindResourceFile("Mesh", "model.x"), "general\\model.x");
    fs::remove("general/model.x");
    // Nothing found anywhere gives an empty string rather than a failure code.
    EXPECT_EQ(manager_.FindResourceFile("Mesh", "model.x"), "");
}

TEST_F(ResourceManagerTest, FoldersAreSearchedInOrderAndNamesMayHoldSubFolders) {
    Touch("second/sub/deep.x");
    Touch("first/other.x");
    ASSERT_TRUE(manager_.AddFolder("first", ""));
    ASSERT_TRUE(manager_.AddFolder("second\\", ""));
    EXPECT_EQ(manager_.FindResourceFile("Mesh", "sub\\deep.x"), "second\\sub\\deep.x");
    EXPECT_EQ(manager_.FindResourceFile("Mesh", "other.x"), "first\\other.x");
    EXPECT_EQ(manager_.FindResourceFile("Mesh", ""), "");
    EXPECT_EQ(manager_.FindResourceFile("Texture", "other.x"), "") << "unregistered type";
}

TEST_F(ResourceManagerTest, FolderNormalisationKeepsDuplicatesAndRemovesTheFirstOnly) {
    Touch("media/a.x");
    ASSERT_TRUE(manager_.AddFolder("media", ""));
    ASSERT_TRUE(manager_.AddFolder("media\\", ""));
    // After normalisation "media\\" equals "media". Removal takes only the first of the two equal
    // entries, so one still remains and a.x is still found.
    EXPECT_TRUE(manager_.RemoveFolder("media\\", ""));
    EXPECT_EQ(manager_.FindResourceFile("Mesh", "a.x"), "media\\a.x") << "the second entry stays";
    EXPECT_TRUE(manager_.RemoveFolder("media", ""));
    EXPECT_EQ(manager_.FindResourceFile("Mesh", "a.x"), "");
    EXPECT_FALSE(manager_.RemoveFolder("media", ""));
}

TEST_F(ResourceManagerTest, FolderOperationsRejectEmptyFoldersAndUnknownTypes) {
    EXPECT_FALSE(manager_.AddFolder("", ""));
    EXPECT_FALSE(manager_.AddFolder("", "Mesh"));
    EXPECT_FALSE(manager_.RemoveFolder("", ""));
    EXPECT_FALSE(manager_.AddFolder("media", "Texture"));
    EXPECT_FALSE(manager_.RemoveFolder("media", "Texture"));
    EXPECT_FALSE(manager_.RemoveAllFolders("Texture"));
    // No folder has been added yet at this point, since the Texture add failed.
    EXPECT_FALSE(manager_.RemoveFolder("Media", "")) << "not in the list";

    Touch("a/m.x");
    Touch("b/n.x");
    ASSERT_TRUE(manager_.AddFolder("a", ""));
    ASSERT_TRUE(manager_.AddFolder("b", "Mesh"));
    EXPECT_TRUE(manager_.RemoveFolder("a", "") );
    // General folders and each type's folders are kept in separate lists, so removal from the
    // general list does not find "b".
    EXPECT_FALSE(manager_.RemoveFolder("b", "")) << "b is a type folder, not a general one";
    EXPECT_TRUE(manager_.RemoveAllFolders("Mesh"));
    EXPECT_EQ(manager_.FindResourceFile("Mesh", "n.x"), "");
    // Succeeds on a general list that is already empty.
    EXPECT_TRUE(manager_.RemoveAllFolders(""));
}

TEST_F(ResourceManagerTest, DefaultExtensionCompletesNamesWithoutOne) {
    ASSERT_TRUE(manager_.RegisterResourceType<COtherResource>("Scene", ".scn"));
    Touch("tree.scn");
    Touch("dir.v2/bush.scn");
    Touch("lib/rock.scn");
    ASSERT_TRUE(manager_.AddFolder("lib", "Scene"));
    EXPECT_EQ(manager_.FindResourceFile("Scene", "tree"), "tree.scn");
    // Only a dot after the last separator counts. "dir.v2\\bush" has none after "\\", so ".scn" is
    // appended.
    EXPECT_EQ(manager_.FindResourceFile("Scene", "dir.v2\\bush"), "dir.v2\\bush.scn")
        << "a dot before the last separator is not an extension";
    EXPECT_EQ(manager_.FindResourceFile("Scene", "rock"), "lib\\rock.scn");
    EXPECT_EQ(manager_.FindResourceFile("Scene", "tree.x"), "") << "an extension is kept";
}

// FindModelFileElsewhere keeps only the last part of the name, after any slash, backslash or drive
// colon, and matches it without regard to case. It looks in the model's folder and in the general
// and type folders, and returns the file as it is spelt on disk.
TEST_F(ResourceManagerTest, FilesModelsNameTheWayOtherSystemsDoAreFoundByTheirLastPart) {
    Touch("models/car/bottom.tga");
    Touch("models/car/wood.jpg");
    Touch("models/car/Paint.PNG");
    Touch("models/car/Both.png");
    Touch("models/car/sub/deep.png");
    fs::create_directories("models/car/folder.png");
    Touch("media/top.tga");
    Touch("media/both.png");
    Touch("media/WHEEL.tga");
    Touch("media/wheel.TGA");
    Touch("typed/rim.tga");
    Touch("models/secret.png");
    ASSERT_TRUE(manager_.AddFolder("media", ""));
    ASSERT_TRUE(manager_.AddFolder("typed", "Mesh"));
    const std::string model = "models/car";

    const struct {
        const char* named;
        const char* found;
    } cases[] = {
        {"C:\\models\\project\\data\\bottom.tga", "models/car\\bottom.tga"},
        {"C:\\\\models\\\\bottom.tga", "models/car\\bottom.tga"},  // backslashes doubled as text files write them
        {"/home/someone/data/top.tga", "media\\top.tga"},
        {"D:wood.jpg", "models/car\\wood.jpg"},
        {"textures/rim.tga", "typed\\rim.tga"},
        {"Wood.JPG", "models/car\\wood.jpg"},
        {"C:\\data\\paint.png", "models/car\\Paint.PNG"},
        // As spelt anywhere wins over another case in an earlier folder.
        {"both.png", "media\\both.png"},
        // Of several names in another case, the first in byte order.
        {"Wheel.tga", "media\\WHEEL.tga"},
        // Only plain names inside the folders, and only files.
        {"..\\secret.png", ""},
        {"C:\\models\\..", ""},
        {"C:\\models\\.", ""},
        {"models\\", ""},
        {"folder.png", ""},
        {"deep.png", ""},
        {"", ""},
        {"absent.png", ""},
    };
    // Each failure message carries the input name, so the failing case is identifiable.
    for (const auto& [named, found] : cases) {
        EXPECT_EQ(manager_.FindModelFileElsewhere("Mesh", named, model), found) << named;
    }
    // The model's folder may end in either separator, or be the current directory.
    EXPECT_EQ(manager_.FindModelFileElsewhere("Mesh", "X:\\BOTTOM.TGA", "models/car/"), "models/car/bottom.tga");
    Touch("here.tga");
    // An empty model folder means the current directory; the result is the bare file name as spelt
    // on disk.
    EXPECT_EQ(manager_.FindModelFileElsewhere("Mesh", "C:\\x\\Here.tga", ""), "here.tga");
    EXPECT_EQ(manager_.FindModelFileElsewhere("Texture", "bottom.tga", model), "") << "unregistered type";
}

TEST_F(ResourceManagerTest, EqualRequestsShareOneObjectUntilTheLastRelease) {
    Touch("m.x");
    // The key here is type "Mesh", file "m.x", param 0 and id 7; the second identical request
    // returns the same object.
    CResource* first = manager_.GetResource("Mesh", "m.x", 0, 7);
    CResource* second = manager_.GetResource("Mesh", "m.x", 0, 7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(CCountedResource::alive, 1);
    EXPECT_EQ(first->GetSpec().type, "Mesh");
    EXPECT_EQ(first->GetSpec().file, "m.x");
    EXPECT_EQ(first->GetSpec().id, 7u);

    // Each GetResource needs its own release. The first release only lowers the count; the object
    // is deleted at the second.
    EXPECT_TRUE(manager_.ReleaseResource(first));
    EXPECT_EQ(CCountedResource::alive, 1);
    EXPECT_TRUE(manager_.ReleaseResource(second));
    EXPECT_EQ(CCountedResource::alive, 0);
    // first now points at a deleted object; the manager must answer false without touching it.
    EXPECT_FALSE(manager_.ReleaseResource(first)) << "already fully released";
    EXPECT_EQ(CCountedResource::alive, 0);
}

TEST_F(ResourceManagerTest, ResourcesFoundUnderDifferentKeysAreDistinct) {
    Touch("m.x");
    Touch("media/m.x");
    ASSERT_TRUE(manager_.AddFolder("media", ""));
    CResource* base = manager_.GetResource("Mesh", "m.x", 0, 7);
    EXPECT_NE(manager_.GetResource("Mesh", "m.x", 0, 8), base) << "id";
    EXPECT_NE(manager_.GetResource("Mesh", "m.x", -5, 7), base) << "param";
    EXPECT_NE(manager_.GetResource("Mesh", "media\\m.x", 0, 7), base) << "file";
    // The base object plus one for each differing id, param and file makes four.
    EXPECT_EQ(CCountedResource::alive, 4);
}

TEST_F(ResourceManagerTest, UnsharedRequestsGetObjectsOfTheirOwn) {
    Touch("m.x");
    // kUnsharedResourceId skips sharing, so each request constructs a new object and each release
    // deletes one.
    CResource* first = manager_.GetResource("Mesh", "m.x", 0, kUnsharedResourceId);
    CResource* second = manager_.GetResource("Mesh", "m.x", 0, kUnsharedResourceId);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(manager_.ReleaseResource(second));
    EXPECT_FALSE(manager_.ReleaseResource(second));
    EXPECT_EQ(CCountedResource::alive, 1);
    EXPECT_TRUE(manager_.ReleaseResource(first));
    EXPECT_EQ(CCountedResource::alive, 0);
}

TEST_F(ResourceManagerTest, ReleaseOfAnythingNotHandedOutChangesNothing) {
    Touch("m.x");
    CResource* held = manager_.GetResource("Mesh", "m.x", 0, 1);
    // Built directly, outside the manager, with an identical description; it raises alive but is
    // not held by the manager.
    CCountedResource stranger(nullptr, held->GetSpec());
    EXPECT_FALSE(manager_.ReleaseResource(nullptr));
    // Release matches the exact object handed out, not a resource with an equal description.
    EXPECT_FALSE(manager_.ReleaseResource(&stranger)) << "an equal description does not make it held";
    // This second GetResource raises held's count to two, which is why the next two releases both
    // succeed.
    EXPECT_EQ(manager_.GetResource("Mesh", "m.x", 0, 1), held) << "the entry is untouched";
    EXPECT_TRUE(manager_.ReleaseResource(held));
    EXPECT_TRUE(manager_.ReleaseResource(held));
    EXPECT_FALSE(manager_.ReleaseResource(held)) << "already deleted: not even looked at";
}

TEST_F(ResourceManagerTest, ASpecThatNoLongerMatchesItsEntryIsADataStructureError) {
    Touch("m.x");
    auto* first = dynamic_cast<CRespeccedResource*>(manager_.GetResource("Respecced", "m.x", 0, 1));
    auto* second = dynamic_cast<CRespeccedResource*>(manager_.GetResource("Respecced", "m.x", 0, 2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // second now reports the key of first's entry, which holds a different object; release finds
    // that mismatch and raises a fatal error.
    second->reported = first->GetSpec();  // now claims the first one's entry
    EXPECT_FATAL(manager_.ReleaseResource(second), "Data structure error");
    EXPECT_TRUE(manager_.ReleaseResource(first)) << "the entry was left in place";
    // Id 7 matches no entry, so release simply returns false.
    second->reported.id = 7;
    EXPECT_FALSE(manager_.ReleaseResource(second)) << "a description without entry";
}

TEST_F(ResourceManagerTest, FailedCreationGivesNullAndIndexesNothing) {
    Touch("m.x");
    // Each failure kind, whether the library's own error, a fatal error, bad_alloc or a standard
    // exception, must end in a null result.
    for (int param : {int(CCountedResource::kThrowsError), int(CCountedResource::kThrowsFatal),
                      int(CCountedResource::kThrowsBadAlloc), int(CCountedResource::kThrowsStd)}) {
        EXPECT_EQ(manager_.GetResource("Mesh", "m.x", param, 1), nullptr) << param;
    }
    EXPECT_EQ(manager_.GetResource("Mesh", "missing.x", 0, 1), nullptr);
    // "Texture" is not registered in this fixture.
    EXPECT_EQ(manager_.GetResource("Texture", "m.x", 0, 1), nullptr);
    // Removal without force succeeds only when no resource of the type is alive, so this proves
    // the failures left no entry.
    EXPECT_TRUE(manager_.RemoveResourceType("Mesh", false)) << "nothing was indexed";
}

TEST_F(ResourceManagerTest, TypeRemovalNeedsForceWhileResourcesLive) {
    Touch("m.x");
    // The two equal requests share one object; with the unshared one below, two objects are alive.
    manager_.GetResource("Mesh", "m.x", 0, 1);
    manager_.GetResource("Mesh", "m.x", 0, 1);
    manager_.GetResource("Mesh", "m.x", 0, kUnsharedResourceId);
    EXPECT_FALSE(manager_.RemoveResourceType("Mesh", false));
    EXPECT_EQ(CCountedResource::alive, 2);
    // Forced removal deletes every live resource of the type, shared and unshared, then
    // unregisters it.
    EXPECT_TRUE(manager_.RemoveResourceType("Mesh", true));
    EXPECT_EQ(CCountedResource::alive, 0);
    EXPECT_FALSE(manager_.RemoveResourceType("Mesh", true));
    EXPECT_EQ(manager_.GetResource("Mesh", "m.x", 0, 1), nullptr);
    EXPECT_TRUE(manager_.RegisterResourceType<CCountedResource>("Mesh", "")) << "the name is free again";
}

TEST_F(ResourceManagerTest, ReRegistrationKeepsTheFirstExtensionAndFactory) {
    Touch("m.x");
    // Registering a name again fails and changes nothing: "Mesh" keeps its empty extension and its
    // CCountedResource factory.
    EXPECT_FALSE(manager_.RegisterResourceType<COtherResource>("Mesh", ".x"));
    EXPECT_EQ(manager_.FindResourceFile("Mesh", "m"), "") << "still no default extension";
    CResource* resource = manager_.GetResource("Mesh", "m.x", 0, 1);
    EXPECT_NE(dynamic_cast<CCountedResource*>(resource), nullptr);
}

TEST_F(ResourceManagerTest, DestructionDeletesWhatIsStillHeld) {
    Touch("m.x");
    {
        // A manager local to this block, so its destructor runs at the closing brace with one
        // shared and one unshared resource still held.
        CResourceManager local(nullptr);
        ASSERT_TRUE(local.RegisterResourceType<CCountedResource>("Mesh", ""));
        local.GetResource("Mesh", "m.x", 0, 1);
        local.GetResource("Mesh", "m.x", 0, kUnsharedResourceId);
        EXPECT_EQ(CCountedResource::alive, 2);
    }
    EXPECT_EQ(CCountedResource::alive, 0);
}
