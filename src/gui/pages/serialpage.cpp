#include "gui/pages/serialpage.h"

t_serialPage::t_serialPage(t_settingsBinding& binding)
    : t_settingsPage(binding, "Serial Output",
                     "Port settings to feed a serial connected receiver.") {
    addRow("Mountpoint");
    addLineEdit({.key = "serialMountPoint",
                 .span = 2,
                 .help = "The mountpoint of the stream that is passed on to a receiver on a serial "
                         "port. It must be one of the Streams below."});
    addRow("Port name");
    addLineEdit({.key = "serialPortName",
                 .span = 2,
                 .help = "The serial port of the receiver, such as /dev/ttyS0 or /dev/ttyUSB0 on "
                         "Linux, /dev/ttyd0 on FreeBSD or COM1 on Windows. Plug the cable in "
                         "before you press Start."});
    addRow("Baud rate");
    addComboBox({.key = "serialBaudRate",
                 .width = 9,
                 .help = "The baud rate, as set in the receiver. A high rate is recommended."});
    addLabel("Flow control");
    addComboBox({.key = "serialFlowControl",
                 .width = 11,
                 .help = "The flow control, as set in the receiver. Choose OFF when in doubt."});
    addRow("Data bits");
    addComboBox({.key = "serialDataBits",
                 .width = 5,
                 .help = "The number of data bits, as set in the receiver; often 8."});
    addLabel("Parity");
    addComboBox({.key = "serialParity",
                 .width = 9,
                 .help = "The parity, as set in the receiver; often NONE."});
    addLabel("   Stop bits");
    addComboBox({.key = "serialStopBits",
                 .width = 5,
                 .help = "The number of stop bits, as set in the receiver; often 1."});
    addRow("NMEA");
    addComboBox({.key = "serialAutoNMEA",
                 .width = 9,
                 .help = "Auto passes the receiver's NMEA GGA sentences on to the broadcaster, "
                         "saves them in a file, or both. Choose Manual only for the stream of a "
                         "virtual reference station (VRS) whose receiver sends no GGA sentences: "
                         "the latitude and longitude in the Streams table are then sent instead."});
    addLabel("   File (full path)");
    addLineEdit({.key = "serialFileNMEA",
                 .span = 3,
                 .help = "A file for the NMEA sentences that come from the receiver while NMEA is "
                         "set to Auto."});
    addLabel("Height");
    addLineEdit(
        {.key = "serialHeightNMEA",
         .width = 8,
         .help = "The approximate height above mean sea level, in metres, for the simulated first "
                 "GGA sentence of a VRS stream. It means nothing for the stream of a physical "
                 "reference station. This version keeps the value but does not send it."});
    stretchColumns({5});

    enableWhenSet({"serialMountPoint"},
                  {"serialPortName", "serialBaudRate", "serialFlowControl", "serialDataBits",
                   "serialParity", "serialStopBits", "serialAutoNMEA"});
    binding.enableWhen(
        [&binding] {
            return binding.isSet("serialMountPoint") && binding.text("serialAutoNMEA") == "Auto";
        },
        {"serialFileNMEA"});
}
