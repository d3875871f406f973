#pragma once
// Reads a glTF 2.0 binary file (.glb) into a Model: triangle meshes with positions (normals, first
// texture coordinates, joints and weights where present), base-colour materials with PNG pictures
// stored in the file, node hierarchies, skins and animation clips. Nothing outside the file is read
// (no external buffers or pictures). Counts, indices, ranges and values are checked against the
// file and against ModelLimits before anything is kept.
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/model.h"

namespace eng {

// The model in bytes, or nullptr with error set to one reason ("accessor 3 reads past its buffer");
// file names the model in it.
std::shared_ptr<const Model> read_glb(std::string_view bytes, const std::string& file, std::string& error);

// The same for a file on disk, refused unread when it is not a regular file of at most
// ModelLimits::file_bytes; error then starts with the file's name.
std::shared_ptr<const Model> read_glb_file(const std::string& path, std::string& error);

}  // namespace eng
