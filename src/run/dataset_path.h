// Path of a dataset or group inside a model input file, from the path of its group and its name.
#pragma once

#include <string>

namespace zan {

// group + "/" + name, without doubling a "/" that ends group; name alone below an empty group.
// Callers: the Cartesian grid reader and the boundary string reader, for the datasets they open
// and the messages that name them.
inline std::string dataset_path(const std::string& group, const std::string& name) {
    if (group.empty()) return name;
    if (group.back() == '/') return group + name;
    return group + "/" + name;
}

}  // namespace zan
