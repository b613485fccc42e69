<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>StringTable</name>
    <message>
        <source>Data track %d</source>
        <translation>Datenspur %d</translation>
    </message>
    <message>
        <source>Time basis:</source>
        <translation>Zeitbasis:</translation>
    </message>
    <message>
        <source>Memory depth:</source>
        <translation>Speichertiefe:</translation>
    </message>
    <message>
        <source>Value:</source>
        <translation>Wert:</translation>
    </message>
    <message>
        <source>Minimum:</source>
        <translation>Minimum:</translation>
    </message>
    <message>
        <source>Maximum:</source>
        <translation>Maximum:</translation>
    </message>
    <message>
        <source>Value X:</source>
        <translation>Wert X:</translation>
    </message>
    <message>
        <source>Minimum X:</source>
        <translation>Minimum X:</translation>
    </message>
    <message>
        <source>Maximum X:</source>
        <translation>Maximum X:</translation>
    </message>
    <message>
        <source>Lost samples!</source>
        <translation>Abtastwerte verloren!</translation>
    </message>
</context>
<context>
    <name>CDatenspurDlg</name>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Value Y:</source>
        <translation>Wert Y:</translation>
    </message>
    <message>
        <source>Minimum Y:</source>
        <translation>Minimum Y:</translation>
    </message>
    <message>
        <source>Maximum Y:</source>
        <translation>Maximum Y:</translation>
    </message>
    <message>
        <source>Auto
set</source>
        <translation>Auto
setzen</translation>
    </message>
    <message>
        <source>Reset track position</source>
        <translation>Spurposition zurücksetzen</translation>
    </message>
    <message>
        <source>Modus:</source>
        <translation>Modus:</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Linien</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Punkte</translation>
    </message>
    <message>
        <source>Colors:</source>
        <translation>Farben:</translation>
    </message>
    <message>
        <source>Default color</source>
        <translation>Standardfarbe</translation>
    </message>
</context>
<context>
    <name>COnlineMessungDlg</name>
    <message>
        <source>Oscilloscope</source>
        <translation>Oszilloskop</translation>
    </message>
    <message>
        <source>View Menu</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Graph:</source>
        <translation>Graph:</translation>
    </message>
    <message>
        <source>&amp;Time</source>
        <translation>&amp;Zeit</translation>
    </message>
    <message>
        <source>&amp;X/Y</source>
        <translation>&amp;X/Y</translation>
    </message>
    <message>
        <source>Time base:</source>
        <translation>Zeitbasis:</translation>
    </message>
    <message>
        <source>Display:</source>
        <translation>Anzeige:</translation>
    </message>
    <message>
        <source>Legend</source>
        <translation>Legende</translation>
    </message>
    <message>
        <source>Antialiasing</source>
        <translation>Kantenglättung</translation>
    </message>
    <message>
        <source>Accumulation</source>
        <translation>Akkumulation</translation>
    </message>
    <message>
        <source>&amp;Activate</source>
        <translation>&amp;Aktivieren</translation>
    </message>
    <message>
        <source>&amp;Reset</source>
        <translation>&amp;Zurücksetzen</translation>
    </message>
</context>
<context>
    <name>COnlineMessungGrafik</name>
    <message>
        <source>/div</source>
        <translation>/Div</translation>
    </message>
</context>
</TS>
