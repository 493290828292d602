#include "src/lib/startup.hpp"

int main() {
  quorix::start();
}
