#pragma once

namespace Tovik {

/// The kit's asynchronous file writer. (First form: created and handed around; writing comes later.)
class FileWriter {
public:
    FileWriter() = default;
};

} // namespace Tovik
