#include "hw/scene.h"

#include "hw/models/board_pins.h"
#include "hw/models/fsa9480.h"
#include "hw/models/gpio.h"
#include "hw/models/key_matrix.h"
#include "hw/models/max8998.h"

namespace vorn::hw {

namespace {

// Levels of J0_2, J0_3, J0_4, J0_7 for each board revision.
constexpr std::array<std::array<bool, 4>, 5> kRevisionStraps = {{
    {false, true, false, false},
    {true, true, false, false},
    {false, false, true, false},
    {true, false, true, false},
    {false, true, true, false},
}};

Fsa9480::Cable plugged(const Scene& scene)
{
    if (scene.cable_adc)
        return {uint8_t(*scene.cable_adc & 0x1F), Fsa9480::DataLines::None};
    switch (scene.cable) {
        case Scene::Cable::None: return Fsa9480::kNothing;
        case Scene::Cable::Usb: return Fsa9480::kUsb;
        case Scene::Cable::Charger: return Fsa9480::kCharger;
        case Scene::Cable::UartJig: return Fsa9480::kUartJig;
        case Scene::Cable::FactoryJig: return Fsa9480::kFactoryJig;
    }
    return Fsa9480::kNothing;
}

// A cable that brings power: a USB host, a charger, or a USB jig.
bool supplies_power(const Fsa9480::Cable& cable)
{
    return cable.lines != Fsa9480::DataLines::None || cable.adc == Fsa9480::kAdcJigUsbOff ||
           cable.adc == Fsa9480::kAdcJigUsbOn;
}

bool is_jig(const Fsa9480::Cable& cable)
{
    return cable.adc == Fsa9480::kAdcJigUsbOff || cable.adc == Fsa9480::kAdcJigUsbOn ||
           cable.adc == Fsa9480::kAdcJigUartOff || cable.adc == Fsa9480::kAdcJigUartOn;
}

void set_power_controller(Max8998& pmic, const Scene& scene, const Fsa9480::Cable& cable)
{
    switch (scene.reason) {
        case Scene::PowerOnReason::None: break;
        case Scene::PowerOnReason::PowerKey: pmic.power_on_by_key(); break;
        case Scene::PowerOnReason::RtcAlarm: pmic.power_on_by_alarm(); break;
        case Scene::PowerOnReason::Charger: pmic.power_on_by_charger(); break;
        case Scene::PowerOnReason::Jig: pmic.power_on_by_jig(); break;
    }
    if (scene.power_key_held_ms)
        pmic.hold_power_key_for(uint64_t{scene.power_key_held_ms} * 1'000'000ull);
    pmic.set_battery(scene.battery);
    pmic.set_charger_input(supplies_power(cable));
    pmic.set_jig(is_jig(cable));
}

void set_straps(Gpio& gpio, const Scene& scene)
{
    const auto& levels = kRevisionStraps.at(scene.hw_revision);
    for (size_t i = 0; i < levels.size(); ++i)
        gpio.set_input(pins::kRevisionStraps[i], levels[i]);
    gpio.set_input(pins::kPanelStrapHigh, (scene.panel_type & 2) != 0);
    gpio.set_input(pins::kPanelStrapLow, (scene.panel_type & 1) != 0);
}

template <typename T>
struct Named {
    const char* name;
    T value;
};

constexpr Named<Scene::Cable> kCableNames[] = {
    {"none", Scene::Cable::None},
    {"usb", Scene::Cable::Usb},
    {"charger", Scene::Cable::Charger},
    {"uart-jig", Scene::Cable::UartJig},
    {"factory-jig", Scene::Cable::FactoryJig},
};
constexpr Named<Scene::PowerOnReason> kReasonNames[] = {
    {"none", Scene::PowerOnReason::None},      {"key", Scene::PowerOnReason::PowerKey},
    {"alarm", Scene::PowerOnReason::RtcAlarm}, {"charger", Scene::PowerOnReason::Charger},
    {"jig", Scene::PowerOnReason::Jig},
};

constexpr Named<Modem::Behaviour> kModemNames[] = {
    {"normal", Modem::Behaviour::Normal},
    {"silent", Modem::Behaviour::Silent},
    {"refusing", Modem::Behaviour::Refusing},
    {"bad-fcs", Modem::Behaviour::BadFcs},
    {"no-init", Modem::Behaviour::NoInit},
    {"refuses-writes-once", Modem::Behaviour::RefusesWritesOnce},
    {"silent-after-go", Modem::Behaviour::SilentAfterGo},
    {"keeps-memory", Modem::Behaviour::KeepsMemory},
    {"oversize-frames", Modem::Behaviour::OversizeFrames},
    {"cuts-frames", Modem::Behaviour::CutsFrames},
    {"acks-param-requests", Modem::Behaviour::AcksParamRequests},
    {"params-for-writes", Modem::Behaviour::ParamsForWrites},
};

template <typename T, size_t N>
std::optional<T> named(const std::string& name, const Named<T> (&names)[N])
{
    for (const Named<T>& n : names)
        if (name == n.name)
            return n.value;
    return std::nullopt;
}

}  // namespace

void apply_scene(Board& board, const Scene& scene)
{
    const Fsa9480::Cable cable = plugged(scene);
    set_power_controller(board.part<Max8998>(), scene, cable);
    board.part<Fsa9480>().attach(cable);
    Gpio& gpio = board.get<Gpio>();
    set_straps(gpio, scene);
    gpio.set_input(pins::kManualReset, scene.manual_reset);
    KeyMatrix& keys = board.get<KeyMatrix>();
    for (unsigned i = 0; i < scene.keys.size(); ++i)
        keys.set_key(i, scene.keys[i]);
    board.get<Modem>().set_behaviour(scene.modem);
}

std::optional<Scene::Cable> cable_from_name(const std::string& name) { return named(name, kCableNames); }

std::optional<Scene::PowerOnReason> reason_from_name(const std::string& name) { return named(name, kReasonNames); }

std::optional<Modem::Behaviour> modem_from_name(const std::string& name) { return named(name, kModemNames); }

}  // namespace vorn::hw
