# cmake -DOUTPUT=file.cpp -DDIR=folder -DNAMES="a;b" -P embed_pictures.cmake
# Writes the bytes of DIR/<name>.bmp for each name as a table of the built-in
# pictures, in the order of NAMES (the order of ui::BuiltinPicture).
set(body "// Generated from ui/pictures by cmake/embed_pictures.cmake; do not edit.\n")
string(APPEND body "#include \"ui/builtin_pictures.h\"\n\nnamespace ui {\nnamespace {\n\n")
set(entries "")
foreach(name IN LISTS NAMES)
  file(READ "${DIR}/${name}.bmp" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n  " bytes "${bytes}")
  string(APPEND body "const uint8_t k_${name}[] = {\n  ${bytes}\n};\n\n")
  string(APPEND entries "    std::span<const uint8_t>(k_${name}),\n")
endforeach()
string(APPEND body "}  // namespace\n\nstd::span<const uint8_t> BuiltinPictureBytes(BuiltinPicture picture) {\n")
string(APPEND body "  static const std::span<const uint8_t> pictures[] = {\n${entries}  };\n")
string(APPEND body "  return pictures[static_cast<int>(picture)];\n}\n\n}  // namespace ui\n")
file(WRITE "${OUTPUT}.tmp" "${body}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
