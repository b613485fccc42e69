<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>StringTable</name>
    <message>
        <source>Error - EVLOW&#xd;
&#xd;
green - No vector error.&#xd;
red - The signal vector generated from sinusoidal and cosinusoidal signals is too small.</source>
        <translation>Fehler - EVLOW&#xd;
&#xd;
grün - Kein Vektorfehler.&#xd;
rot - Der aus Sinus- und Cosinussignal gebildete Signalvektor ist zu klein.</translation>
    </message>
    <message>
        <source>Error - ECADC&#xd;
&#xd;
green - No ADC error at the cosinusoidal signal.&#xd;
red - The A/D converter for the cosinusoidal signal is overdriven.</source>
        <translation>Fehler - ECADC&#xd;
&#xd;
grün - Kein ADC-Fehler beim Cosinussignal.&#xd;
rot - Der A/D-Wandler für das Cosinussignal ist übersteuert.</translation>
    </message>
    <message>
        <source>Error - ESADC&#xd;
&#xd;
green - No ADC error at the sinusoidal signal.&#xd;
red - The A/D converter for the sinusoidal signal is overdriven.</source>
        <translation>Fehler - ESADC&#xd;
&#xd;
grün - Kein ADC-Fehler beim Sinussignal.&#xd;
rot - Der A/D-Wandler für das Sinussignal ist übersteuert.</translation>
    </message>
    <message>
        <source>Error - EFAST&#xd;
&#xd;
green - No speed error.&#xd;
red - The input frequency is so high that no A/B signals can be generated or the directon can no longer be detected.</source>
        <translation>Fehler - EFAST&#xd;
&#xd;
grün - Kein Geschwindigkeitsfehler.&#xd;
rot - Die Eingangsfrequenz ist so hoch, dass keine A/B-Signale gebildet werden können oder die Richtung nicht mehr erkannt werden kann.</translation>
    </message>
    <message>
        <source>Error - EABZ&#xd;
&#xd;
green - No error on A/B/Z.&#xd;
red - The signals A, B and Z are invalid.</source>
        <translation>Fehler - EABZ&#xd;
&#xd;
grün - Kein Fehler an A/B/Z.&#xd;
rot - Die Signale A, B und Z sind ungültig.</translation>
    </message>
    <message>
        <source>Error - ECGAIN&#xd;
&#xd;
green - No amplitude error at cosinusoidal signal.&#xd;
red - The gain controller for the cosinusoidal signal has reached its limit.</source>
        <translation>Fehler - ECGAIN&#xd;
&#xd;
grün - Kein Amplitudenfehler beim Cosinussignal.&#xd;
rot - Der Verstärkungsregler für das Cosinussignal hat seine Grenze erreicht.</translation>
    </message>
    <message>
        <source>Error - ESGAIN&#xd;
&#xd;
green - No amplitude error at sinusoidal signal.&#xd;
red - The gain controller for the sinusoidal signal has reached its limit.</source>
        <translation>Fehler - ESGAIN&#xd;
&#xd;
grün - Kein Amplitudenfehler beim Sinussignal.&#xd;
rot - Der Verstärkungsregler für das Sinussignal hat seine Grenze erreicht.</translation>
    </message>
    <message>
        <source>Error - ECOFF&#xd;
&#xd;
green - No offset error at cosinusoidal signal.&#xd;
red - The offset controller for the cosinusoidal signal has reached its limit.</source>
        <translation>Fehler - ECOFF&#xd;
&#xd;
grün - Kein Offsetfehler beim Cosinussignal.&#xd;
rot - Der Offsetregler für das Cosinussignal hat seine Grenze erreicht.</translation>
    </message>
    <message>
        <source>Error - ESOFF&#xd;
&#xd;
green - No offset error at sinusoidal signal.&#xd;
red - The offset controller for the sinusoidal signal has reached its limit.</source>
        <translation>Fehler - ESOFF&#xd;
&#xd;
grün - Kein Offsetfehler beim Sinussignal.&#xd;
rot - Der Offsetregler für das Sinussignal hat seine Grenze erreicht.</translation>
    </message>
    <message>
        <source>Trigger - TRGPIN&#xd;
&#xd;
off - Displayed measured value (MVAL) was not triggered by pin TRG.&#xd;
green - Displayed measured value (MVAL) was triggered by pin TRG.</source>
        <translation>Trigger - TRGPIN&#xd;
&#xd;
aus - Der angezeigte Messwert (MVAL) wurde nicht vom Pin TRG getriggert.&#xd;
grün - Der angezeigte Messwert (MVAL) wurde vom Pin TRG getriggert.</translation>
    </message>
    <message>
        <source>Trigger - TRGTIM&#xd;
&#xd;
off - Displayed measured value (MVAL) was not triggered by pin timer.&#xd;
green - Displayed measured value (MVAL) was triggered by pin timer.</source>
        <translation>Trigger - TRGTIM&#xd;
&#xd;
aus - Der angezeigte Messwert (MVAL) wurde nicht vom Timer getriggert.&#xd;
grün - Der angezeigte Messwert (MVAL) wurde vom Timer getriggert.</translation>
    </message>
    <message>
        <source>Trigger - TRGOVL&#xd;
&#xd;
off - No overflow of the trigger holding register.&#xd;
green - Overflow of the trigger holding register; Trigger or timer event was lost.</source>
        <translation>Trigger - TRGOVL&#xd;
&#xd;
aus - Kein Überlauf des Triggerhalteregisters.&#xd;
grün - Überlauf des Triggerhalteregisters; ein Trigger- oder Timerereignis ging verloren.</translation>
    </message>
    <message>
        <source>Reference - ZSTAT&#xd;
&#xd;
off - The reference mark (index) of the scale has not yet been passed or the reference of count value and reference mark was lost due to an erroe.&#xd;
green - The reference mark (index) of the scale has been passed; Nerix and scale operate synchronously.</source>
        <translation>Referenz - ZSTAT&#xd;
&#xd;
aus - Die Referenzmarke (Index) des Maßstabes wurde noch nicht überfahren oder der Bezug von Zählwert und Referenzmarke ging aufgrund eines Fehlers verloren.&#xd;
grün - Die Referenzmarke (Index) des Maßstabes wurde überfahren; Nerix und Maßstab arbeiten synchron.</translation>
    </message>
    <message>
        <source>Trigger - TRGZ&#xd;
&#xd;
off - Displayed measured value (MVAL) was not triggered by the reference signal.&#xd;
green - Displayed measured value (MVAL) was triggered by the reference signal.</source>
        <translation>Trigger - TRGZ&#xd;
&#xd;
aus - Der angezeigte Messwert (MVAL) wurde nicht vom Referenzsignal getriggert.&#xd;
grün - Der angezeigte Messwert (MVAL) wurde vom Referenzsignal getriggert.</translation>
    </message>
    <message>
        <source>Error - EKOVL&#xd;
&#xd;
green - No error in calculating the correction values.&#xd;
red - The calculated correction value is invalid caused by a wrong configuration of the correction coefficients. The sensor should be calibrated again.</source>
        <translation>Fehler - EKOVL&#xd;
&#xd;
grün - Kein Fehler bei der Berechnung der Korrekturwerte.&#xd;
rot - Der berechnete Korrekturwert ist ungültig, verursacht durch eine falsche Konfiguration der Korrekturkoeffizienten. Der Sensor sollte neu eingemessen werden.</translation>
    </message>
</context>
<context>
    <name>CZyMeasurement1Dlg</name>
    <message>
        <source>Singleturn</source>
        <translation>Singleturn</translation>
    </message>
    <message>
        <source>Multiturn</source>
        <translation>Multiturn</translation>
    </message>
    <message>
        <source>Ink</source>
        <translation>Ink</translation>
    </message>
    <message>
        <source>Display:</source>
        <translation>Anzeige:</translation>
    </message>
    <message>
        <source>Meas. value</source>
        <translation>Messwert</translation>
    </message>
    <message>
        <source>Count value</source>
        <translation>Zählwert</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Trigger</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>Referenz</translation>
    </message>
</context>
<context>
    <name>CZyMeasurement2Dlg</name>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Meas. value</source>
        <translation>Messwert</translation>
    </message>
    <message>
        <source>Gain cosine:</source>
        <translation>Verst. Cosinus:</translation>
    </message>
    <message>
        <source>Offset cosine:</source>
        <translation>Offset Cosinus:</translation>
    </message>
    <message>
        <source>Gain sine:</source>
        <translation>Verst. Sinus:</translation>
    </message>
    <message>
        <source>Offset sine:</source>
        <translation>Offset Sinus:</translation>
    </message>
    <message>
        <source>Vektor:</source>
        <translation>Vektor:</translation>
    </message>
    <message>
        <source>ADC cosine:</source>
        <translation>ADC Cosinus:</translation>
    </message>
    <message>
        <source>ADC sine:</source>
        <translation>ADC Sinus:</translation>
    </message>
    <message>
        <source>settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>Zy2MeasSet</name>
    <message>
        <source>Measured values limits</source>
        <translation>Grenzwerte der Messwerte</translation>
    </message>
    <message>
        <source>Lower limit
error</source>
        <translation>Untere Grenze
Fehler</translation>
    </message>
    <message>
        <source>Lower limit
warning</source>
        <translation>Untere Grenze
Warnung</translation>
    </message>
    <message>
        <source>Upper limit
warning</source>
        <translation>Obere Grenze
Warnung</translation>
    </message>
    <message>
        <source>Upper limit
error</source>
        <translation>Obere Grenze
Fehler</translation>
    </message>
    <message>
        <source>Gain cosine:</source>
        <translation>Verst. Cosinus:</translation>
    </message>
    <message>
        <source>Offset cosine:</source>
        <translation>Offset Cosinus:</translation>
    </message>
    <message>
        <source>Gain sine:</source>
        <translation>Verst. Sinus:</translation>
    </message>
    <message>
        <source>Offset sine:</source>
        <translation>Offset Sinus:</translation>
    </message>
    <message>
        <source>Vektor:</source>
        <translation>Vektor:</translation>
    </message>
    <message>
        <source>ADC cosine:</source>
        <translation>ADC Cosinus:</translation>
    </message>
    <message>
        <source>ADC sine:</source>
        <translation>ADC Sinus:</translation>
    </message>
</context>
</TS>
