#include "icon_resource.hpp"

// The icon file is embedded by the assembler; PEL_ICON_FILE is its absolute path.
asm(R"(
    .pushsection .rodata, "a"
    .balign 16
    .globl pel_icon_resource_begin
    .hidden pel_icon_resource_begin
pel_icon_resource_begin:
    .incbin ")" PEL_ICON_FILE R"("
    .globl pel_icon_resource_end
    .hidden pel_icon_resource_end
pel_icon_resource_end:
    .popsection
)");

extern "C" const std::uint8_t pel_icon_resource_begin[];
extern "C" const std::uint8_t pel_icon_resource_end[];

namespace pel::context {

std::span<const std::uint8_t> icon_resource() {
  return {pel_icon_resource_begin, pel_icon_resource_end};
}

}  // namespace pel::context
