#include "kit/AnalyticsSdkWrapper.h"

namespace Tovik {

AnalyticsSdkWrapper::AnalyticsSdkWrapper(std::shared_ptr<FileWriter> fileWriter, std::string attributionEventToken)
    : _fileWriter(std::move(fileWriter)), _attributionEventToken(std::move(attributionEventToken)) {}
AnalyticsSdkWrapper::~AnalyticsSdkWrapper() = default;
void AnalyticsSdkWrapper::Initialize(bool) {}
void AnalyticsSdkWrapper::AddEvent(std::string_view, std::vector<Param>) {}
void AnalyticsSdkWrapper::AddEvent(EventType, std::vector<Param>) {}
void AnalyticsSdkWrapper::AddErrorEvent(std::string_view) {}
void AnalyticsSdkWrapper::SetUserProperty(std::vector<std::pair<std::string, std::string>>) {}

AnalyticsSdkWrapper::Param::Param(Type type, int64_t value) : type(type), valueType(ValueType::Int), intValue(value) {}
AnalyticsSdkWrapper::Param::Param(Type type, double value) : type(type), valueType(ValueType::Float), floatValue(value) {}
AnalyticsSdkWrapper::Param::Param(Type type, std::string_view value)
    : type(type), valueType(ValueType::String), stringValue(value.substr(0, kMaxStringLength)) {}
AnalyticsSdkWrapper::Param::Param(std::string_view name, int64_t value) : Param(Type::Custom, value) { customName = name; }
AnalyticsSdkWrapper::Param::Param(std::string_view name, double value) : Param(Type::Custom, value) { customName = name; }
AnalyticsSdkWrapper::Param::Param(std::string_view name, std::string_view value) : Param(Type::Custom, value) { customName = name; }

} // namespace Tovik
