<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>StringTable</name>
    <message>
        <source>Number of periods</source>
        <translation>Anzahl der Perioden</translation>
    </message>
    <message>
        <source>The number of found periods is too small.&#xd;
Should the SC coefficients still be determined?</source>
        <translation>Die Anzahl der gefundenen Perioden ist zu klein.&#xd;
Sollen die SC-Koeffizienten trotzdem bestimmt werden?</translation>
    </message>
    <message>
        <source>&#xd;
&#xd;
- found periods: </source>
        <translation>&#xd;
&#xd;
- gefundene Perioden: </translation>
    </message>
    <message>
        <source>&#xd;
- minimum number of periods: </source>
        <translation>&#xd;
- Mindestanzahl der Perioden: </translation>
    </message>
    <message>
        <source>The number of measured values per period is too low.&#xd;
The input frequency should be between 1 and 5Hz.&#xd;
Should the SC coefficients still be determined?</source>
        <translation>Die Anzahl der Messwerte pro Periode ist zu klein.&#xd;
Die Eingangsfrequenz sollte zwischen 1 und 5Hz liegen.&#xd;
Sollen die SC-Koeffizienten trotzdem bestimmt werden?</translation>
    </message>
    <message>
        <source>&#xd;
&#xd;
- Number of measured values: </source>
        <translation>&#xd;
&#xd;
- Anzahl der Messwerte: </translation>
    </message>
    <message>
        <source>&#xd;
- minimum number of measured values: </source>
        <translation>&#xd;
- Mindestanzahl der Messwerte: </translation>
    </message>
    <message>
        <source>Number of measured values</source>
        <translation>Anzahl der Messwerte</translation>
    </message>
    <message>
        <source> </source>
        <translation> </translation>
    </message>
    <message>
        <source>Determine coefficients for 360 °</source>
        <translation>Koeffizienten für 360 ° bestimmen</translation>
    </message>
    <message>
        <source>Determine coefficients for SC</source>
        <translation>Koeffizienten für SC bestimmen</translation>
    </message>
    <message>
        <source>Create signals</source>
        <translation>Signale erzeugen</translation>
    </message>
    <message>
        <source>--Coefficients--</source>
        <translation>--Koeffizienten--</translation>
    </message>
    <message>
        <source>find periods</source>
        <translation>Perioden suchen</translation>
    </message>
    <message>
        <source>Number of found periods: </source>
        <translation>Anzahl gefundener Perioden: </translation>
    </message>
    <message>
        <source>Number of used periods: </source>
        <translation>Anzahl verwendeter Perioden: </translation>
    </message>
    <message>
        <source>Determined frequency: </source>
        <translation>Ermittelte Frequenz: </translation>
    </message>
    <message>
        <source>error timeout [errorcode 600]</source>
        <translation>Fehler Zeitüberschreitung [Fehlercode 600]</translation>
    </message>
    <message>
        <source>error number of Periods [errorcode 601]</source>
        <translation>Fehler Anzahl der Perioden [Fehlercode 601]</translation>
    </message>
    <message>
        <source>error measured values per period [errorcode 602]</source>
        <translation>Fehler Messwerte pro Periode [Fehlercode 602]</translation>
    </message>
    <message>
        <source>error fit [errorcode 603]</source>
        <translation>Fehler Ausgleichsrechnung [Fehlercode 603]</translation>
    </message>
    <message>
        <source>The coefficient area holds the terms up to degree 3: the terms of degree 4 and 5 are not stored.</source>
        <translation>Der Koeffizientenbereich fasst die Terme bis zum Grad 3: die Terme vom Grad 4 und 5 werden nicht gespeichert.</translation>
    </message>
    <message>
        <source>The coefficient file could not be written: </source>
        <translation>Die Koeffizientendatei konnte nicht geschrieben werden: </translation>
    </message>
    <message>
        <source>The fit result file could not be read: </source>
        <translation>Die Ergebnisdatei der Ausgleichsrechnung konnte nicht gelesen werden: </translation>
    </message>
    <message>
        <source>The IC could not be restarted.</source>
        <translation>Der IC konnte nicht neu gestartet werden.</translation>
    </message>
</context>
</TS>
