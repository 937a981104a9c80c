#pragma once
#include <string>

#include "engine/core/Component.h"

/// Keeps the Text on its object in the current language: the table's text for `key`, set when
/// the component starts and again whenever the language changes.
class LocalizedText : public engine::Component {
public:
    /// Key in "Ui/Localization".
    std::string key;

    void Start() override;
    void LateUpdate() override;

private:
    void Apply();
    int _version = -1;
};
