#include "shell/page_zoom.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorix::shell {
namespace {

constexpr Modifiers kNone{};
constexpr Modifiers kControl{.control = true};
constexpr Modifiers kControlShift{.control = true, .shift = true};
constexpr Modifiers kControlAlt{.control = true, .alt = true};
constexpr Modifiers kControlSuper{.control = true, .super = true};
constexpr Modifiers kShift{.shift = true};

TEST(PageZoom, KeysThatZoom) {
  struct Case {
    char32_t character;
    Modifiers modifiers;
    std::optional<ZoomStep> expected;
  };
  const Case cases[] = {
      {U'+', kControl, ZoomStep::in},      {U'=', kControl, ZoomStep::in},       {U'+', kControlShift, ZoomStep::in},
      {U'-', kControl, ZoomStep::out},     {U'_', kControlShift, ZoomStep::out}, {U'0', kControl, ZoomStep::reset},
      {U'0', kControlShift, std::nullopt}, {U'+', kNone, std::nullopt},          {U'+', kShift, std::nullopt},
      {U'-', kControlAlt, std::nullopt},   {U'0', kControlSuper, std::nullopt},  {U'r', kControl, std::nullopt},
      {U'1', kControl, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zoom_step_for_key(c.character, c.modifiers), c.expected)
        << "character " << static_cast<unsigned>(c.character) << ", shift " << c.modifiers.shift;
  }
}

TEST(PageZoom, StepsGoThroughTheBrowsersLevels) {
  struct Case {
    double level;
    ZoomStep step;
    double expected;
  };
  const Case cases[] = {
      {1.0, ZoomStep::in, 1.1},    {1.0, ZoomStep::out, 0.9},     {1.1, ZoomStep::in, 1.25},
      {0.9, ZoomStep::out, 0.8},   {0.5, ZoomStep::out, 1.0 / 3}, {1.0 / 3, ZoomStep::out, 0.25},
      {0.25, ZoomStep::out, 0.25}, {5.0, ZoomStep::in, 5.0},      {4.0, ZoomStep::in, 5.0},
      {1.2, ZoomStep::in, 1.25},   {1.2, ZoomStep::out, 1.1},     {2.5, ZoomStep::reset, 1.0},
      {0.1, ZoomStep::in, 0.25},   {0.1, ZoomStep::out, 0.1},     {7.0, ZoomStep::in, 7.0},
      {7.0, ZoomStep::out, 5.0},   {1.0004, ZoomStep::in, 1.1},   {1.0996, ZoomStep::in, 1.25},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(zoomed_level(c.level, c.step), c.expected) << c.level
                                                                << (c.step == ZoomStep::in    ? " in"
                                                                    : c.step == ZoomStep::out ? " out"
                                                                                              : " reset");
  }
}

TEST(PageZoom, TheWheelZoomsANotchAtATime) {
  struct Case {
    std::string name;
    std::vector<std::pair<double, Modifiers>> scrolls;
    std::vector<std::optional<ZoomStep>> expected;
  };
  const Case cases[] = {
      {"notches", {{-1, kControl}, {1, kControl}}, {ZoomStep::in, ZoomStep::out}},
      {"without Ctrl the page scrolls", {{-1, kNone}, {-1, kControlAlt}}, {std::nullopt, std::nullopt}},
      {"fractions add up",
       {{-0.4, kControl}, {-0.4, kControl}, {-0.4, kControl}},
       {std::nullopt, std::nullopt, ZoomStep::in}},
      {"a turn back starts afresh",
       {{0.6, kControl}, {-0.6, kControl}, {-0.6, kControl}},
       {std::nullopt, std::nullopt, ZoomStep::in}},
      {"releasing Ctrl forgets the fractions",
       {{0.6, kControl}, {0.6, kNone}, {0.6, kControl}},
       {std::nullopt, std::nullopt, std::nullopt}},
      {"what is left over counts towards the next", {{1.5, kControl}, {0.5, kControl}}, {ZoomStep::out, ZoomStep::out}},
      {"a sideways scroll", {{0, kControl}}, {std::nullopt}},
  };
  for (const auto& c : cases) {
    WheelZoom wheel;
    std::vector<std::optional<ZoomStep>> steps;
    for (const auto& [delta, modifiers] : c.scrolls) steps.push_back(wheel.scrolled(delta, modifiers));
    EXPECT_EQ(steps, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace quorix::shell
