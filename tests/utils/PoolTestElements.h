#pragma once
// Elements for the pool tests: each writes its pool callbacks to a shared log.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "template/utils/IPoolObject.h"

namespace PoolTesting {

using EventLog = std::vector<std::string>;

// A scene-object-like element, reachable by plain pointer, shared_ptr or engine::Ref.
class Recorder : public engine::Object, public Template::Scripts::Utils::IPoolObject {
public:
    Recorder(std::string name, EventLog& log) : _name(std::move(name)), _log(&log) {}
    void OnEnterPool() override { _log->push_back(_name + " enter"); }
    void OnExitPool() override { _log->push_back(_name + " exit"); }
    [[nodiscard]] const std::string& Name() const { return _name; }

private:
    std::string _name;
    EventLog* _log;
};

// An element kept by value; two tickets with the same number are the same element.
struct Ticket : Template::Scripts::Utils::IPoolObject {
    Ticket(int number, EventLog& log) : Number(number), Log(&log) {}
    void OnEnterPool() override { Log->push_back("ticket " + std::to_string(Number) + " enter"); }
    void OnExitPool() override { Log->push_back("ticket " + std::to_string(Number) + " exit"); }
    friend bool operator==(const Ticket& a, const Ticket& b) { return a.Number == b.Number; }

    int Number;
    EventLog* Log;
};

}  // namespace PoolTesting
