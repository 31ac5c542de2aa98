// What is true of the phone when a run starts: why it was switched on, how long the power
// key stays held, the charger and battery, the manual-reset line, what is plugged into
// the USB connector, the keys held and the board's straps. Tests and the simulator set it
// in RunSetup::prepare (or on a LocalBoard) before the boot chain runs.
#pragma once

#include "hw/board.h"
#include "hw/models/modem.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vorn::hw {

struct Scene {
    // The event the power controller latched when the phone came on.
    enum class PowerOnReason : uint8_t { None, PowerKey, RtcAlarm, Charger, Jig };
    // Presets of the USB connector; `cable_adc` instead names any jig or accessory by
    // the ID-resistor value the switch reads (0-31; 31 is no resistor).
    enum class Cable : uint8_t { None, Usb, Charger, UartJig, FactoryJig };

    PowerOnReason reason = PowerOnReason::PowerKey;
    uint32_t power_key_held_ms = 1500;  // from power-on; 0: not held
    bool battery = true;
    bool manual_reset = false;  // the power controller's manual-reset line is high
    Cable cable = Cable::None;
    std::optional<uint8_t> cable_adc;
    std::array<bool, 9> keys{};  // the 3 x 3 matrix, row x 3 + column
    uint8_t hw_revision = 4;     // board revision straps, 0-4
    // The two panel straps (MP0_1_5 the high bit, MP0_1_3 the low), 0-3, as revision 4
    // reads them; revision 3 reads the high one alone (0 or 3), the others neither.
    uint8_t panel_type = 0;
    Modem::Behaviour modem = Modem::Behaviour::Normal;
};

// Sets the board's parts and pins as the scene says.
void apply_scene(Board& board, const Scene& scene);

// Parsing of the simulator's words for the scene; nothing on an unknown word.
std::optional<Scene::Cable> cable_from_name(const std::string& name);
std::optional<Scene::PowerOnReason> reason_from_name(const std::string& name);
std::optional<Modem::Behaviour> modem_from_name(const std::string& name);

}  // namespace vorn::hw
