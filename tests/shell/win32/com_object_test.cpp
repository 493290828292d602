#include "shell/win32/com_object.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "shell/win32/com_ptr.hpp"

namespace quorix::shell::win32 {
namespace {

struct IFirst : IUnknown {
  virtual int STDMETHODCALLTYPE first() = 0;
};
struct ISecond : IUnknown {
  virtual int STDMETHODCALLTYPE second() = 0;
};
constexpr IID kIID_First{0x0b1e6c2a, 0x4f0d, 0x4c1e, {0x9a, 0x51, 0x3d, 0x2e, 0x11, 0x7c, 0x60, 0x01}};
constexpr IID kIID_FirstOlder{0x0b1e6c2a, 0x4f0d, 0x4c1e, {0x9a, 0x51, 0x3d, 0x2e, 0x11, 0x7c, 0x60, 0x02}};
constexpr IID kIID_Second{0x0b1e6c2a, 0x4f0d, 0x4c1e, {0x9a, 0x51, 0x3d, 0x2e, 0x11, 0x7c, 0x60, 0x03}};
constexpr IID kIID_Unknown{0x0b1e6c2a, 0x4f0d, 0x4c1e, {0x9a, 0x51, 0x3d, 0x2e, 0x11, 0x7c, 0x60, 0x04}};

}  // namespace

template <>
struct InterfaceIds<IFirst> {
  static constexpr std::array values{kIID_First, kIID_FirstOlder};
};
template <>
struct InterfaceIds<ISecond> {
  static constexpr std::array values{kIID_Second};
};

namespace {

/// Sets `deleted` when the object deletes itself.
class Both final : public ComObject<IFirst, ISecond> {
 public:
  explicit Both(bool& deleted) : m_deleted(deleted) {}
  int STDMETHODCALLTYPE first() override { return 1; }
  int STDMETHODCALLTYPE second() override { return 2; }

 private:
  ~Both() override { m_deleted = true; }
  bool& m_deleted;
};

TEST(ComObject, HandsOutEachInterfaceUnderItsIdentifiersAndOneIUnknown) {
  bool deleted = false;
  const auto object = ComPtr<IFirst>::adopt(new Both(deleted));

  const auto first = object.query<IFirst>(kIID_First);
  const auto older = object.query<IFirst>(kIID_FirstOlder);
  const auto second = object.query<ISecond>(kIID_Second);
  ASSERT_TRUE(first && older && second);
  EXPECT_EQ(first->first(), 1);
  EXPECT_EQ(older->first(), 1);
  EXPECT_EQ(second->second(), 2) << "the second interface's own pointer, not the first's";

  const auto from_first = first.query<IUnknown>(IID_IUnknown);
  const auto from_second = second.query<IUnknown>(IID_IUnknown);
  ASSERT_TRUE(from_first);
  EXPECT_EQ(from_first.get(), from_second.get()) << "COM compares objects by their IUnknown";

  void* out = &deleted;
  EXPECT_EQ(object->QueryInterface(kIID_Unknown, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(object->QueryInterface(kIID_First, nullptr), E_POINTER);
  EXPECT_FALSE(deleted);
}

TEST(ComObject, CountsReferencesFromEveryThreadAndEndsWithTheLast) {
  bool deleted = false;
  IFirst* object = new Both(deleted);
  constexpr int kThreads = 4;
  constexpr int kRounds = 20'000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([object] {
      for (int i = 0; i < kRounds; ++i) {
        object->AddRef();
        object->Release();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(deleted);
  EXPECT_EQ(object->AddRef(), 2u);
  EXPECT_EQ(object->Release(), 1u);
  EXPECT_EQ(object->Release(), 0u);
  EXPECT_TRUE(deleted);
}

}  // namespace
}  // namespace quorix::shell::win32
