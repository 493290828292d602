/*
 * Passes start-up the platform's backend factory; `start` ends the process itself.
 */
#include "src/platform.hpp"
#include "src/startup.hpp"

int main() {
  quorix::start({.make_backend = quorix::make_platform_backend});
}
