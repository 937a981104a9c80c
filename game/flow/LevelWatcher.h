#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Component.h"

/// The preview of `--watch`: it watches the files the running level is made of (its template,
/// every template it instantiates, its solution) and loads the level again when any of them
/// changes, in the same window and with the same main camera, so an author edits and sees.
/// A level that no longer loads shows the editor's error screen until the next change.
class LevelWatcher : public engine::Component {
public:
    /// s between two looks at the files.
    float interval = 0.25f;

    void Update() override;

    /// The files a level at `levelPath` is made of, as far as they exist.
    static std::vector<std::filesystem::path> FilesOf(const std::string& levelPath);
    /// Reloads done so far.
    int reloads() const { return _reloads; }

private:
    struct Watched {
        std::filesystem::path file;
        std::filesystem::file_time_type time;
    };
    void Watch(const std::string& levelPath);
    bool Changed() const;

    std::string _levelPath;
    std::vector<Watched> _files;
    float _wait = 0;
    int _reloads = 0;
};
