<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutUsUI</name>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>HellowDialog</name>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;The segment of slices change to be colorful&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Schichtsegmente werden jetzt farbig dargestellt&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Added the function of Edge Flickering in slice&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Funktion Kantenflackern beim Schneiden hinzugefügt&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Optimized the liquid level calibration process of the first generation printer&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Kalibrierung des Flüssigkeitsstands beim Drucker der ersten Generation optimiert&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Show and hide the  Manipulators &lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:16pt;&quot;&gt;Manipulatoren ein- und ausblenden &lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>HollowUI</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Hollow</source>
        <translation>Aushöhlen</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>Wandstärke</translation>
    </message>
</context>
<context>
    <name>MeditChooseDialog</name>
    <message>
        <source>Model List</source>
        <translation>Modellliste</translation>
    </message>
    <message>
        <source>Keep original coordinates</source>
        <translation>Ursprüngliche Koordinaten beibehalten</translation>
    </message>
    <message>
        <source>Please select at least one model to load.</source>
        <translation>Bitte wählen Sie mindestens ein Modell zum Laden aus.</translation>
    </message>
</context>
<context>
    <name>OrvoCheckBoxItem</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
</context>
<context>
    <name>OrvoCompanyEditForm</name>
    <message>
        <source>Profile Settings</source>
        <translation>Profileinstellungen</translation>
    </message>
    <message>
        <source>Manufacturer Settings</source>
        <translation>Herstellereinstellungen</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Config file (*.ocfg)</source>
        <translation>Konfigurationsdatei (*.ocfg)</translation>
    </message>
    <message>
        <source>The Manufacturer cannot be deleted. At least one Manufacturer is required.</source>
        <translation>Der Hersteller kann nicht gelöscht werden. Mindestens ein Hersteller ist erforderlich.</translation>
    </message>
    <message>
        <source>The Manufacturer name is not valid.</source>
        <translation>Der Herstellername ist ungültig.</translation>
    </message>
    <message>
        <source>The imported profile does not contain any manufacturer,please import it in Profile Settings.</source>
        <translation>Das importierte Profil enthält keinen Hersteller, bitte importieren Sie es in den Profileinstellungen.</translation>
    </message>
    <message>
        <source>New Manufacturer</source>
        <translation>Neuer Hersteller</translation>
    </message>
</context>
<context>
    <name>OrvoCopyUI</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplizieren</translation>
    </message>
    <message>
        <source>Number of copies</source>
        <translation>Anzahl der Kopien</translation>
    </message>
</context>
<context>
    <name>OrvoCreateSupports</name>
    <message>
        <source>Generating Supports</source>
        <translation>Stützen werden erzeugt</translation>
    </message>
    <message>
        <source>The support parameters cannot make supports: spacing, radii and head length must be positive.</source>
        <translation>Mit diesen Parametern lassen sich keine Stützen erzeugen: Abstand, Radien und Kopflänge müssen positiv sein.</translation>
    </message>
    <message>
        <source>Supports cannot be generated: the graphics driver gave no usable off-screen rendering.</source>
        <translation>Stützen können nicht erzeugt werden: Der Grafiktreiber bot kein nutzbares Offscreen-Rendering.</translation>
    </message>
</context>
<context>
    <name>OrvoDentalWin</name>
    <message>
        <source>Auto Arrange</source>
        <translation>Automatisch anordnen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Dental Model</source>
        <translation>Dentalmodell</translation>
    </message>
</context>
<context>
    <name>OrvoDigHoleWidget</name>
    <message>
        <source>  mm</source>
        <translation>  mm</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Keep subtracted parts</source>
        <translation>Abgezogene Teile behalten</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Cylinder</source>
        <translation>Zylinder</translation>
    </message>
    <message>
        <source>Cube</source>
        <translation>Würfel</translation>
    </message>
    <message>
        <source>Hexahedron</source>
        <translation>Sechskantprisma</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Tiefe</translation>
    </message>
</context>
<context>
    <name>OrvoEditSupportUI</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>Durchmesser</translation>
    </message>
    <message>
        <source>Head Length</source>
        <translation>Kopflänge</translation>
    </message>
    <message>
        <source>TouchPoint Size</source>
        <translation>Kontaktpunktgröße</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Secondary Supports</source>
        <translation>Sekundärstützen</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Standard</translation>
    </message>
</context>
<context>
    <name>OrvoExportSlice</name>
    <message>
        <source>Saving slice</source>
        <translation>Schichtdatei wird gespeichert</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>OrvoFontWidget</name>
    <message>
        <source>Font</source>
        <translation>Schriftart</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>Dicke</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Bulge</source>
        <translation>Erhaben</translation>
    </message>
    <message>
        <source>Sunken</source>
        <translation>Vertieft</translation>
    </message>
</context>
<context>
    <name>OrvoGeneralSupportUI</name>
    <message>
        <source>Generate</source>
        <translation>Erzeugen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Lift Height</source>
        <translation>Anhebehöhe</translation>
    </message>
    <message>
        <source>5mm Recommended</source>
        <translation>5mm empfohlen</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>Durchmesser</translation>
    </message>
    <message>
        <source>Head Length</source>
        <translation>Kopflänge</translation>
    </message>
    <message>
        <source>TouchPoint Size</source>
        <translation>Kontaktpunktgröße</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Innen</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>ADVANCED</source>
        <translation>ERWEITERT</translation>
    </message>
    <message>
        <source>Collision Detect</source>
        <translation>Kollisionserkennung</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Muster</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Head Type</source>
        <translation>Kopftyp</translation>
    </message>
    <message>
        <source>Base Type</source>
        <translation>Basistyp</translation>
    </message>
    <message>
        <source>Base Thickness</source>
        <translation>Basisdicke</translation>
    </message>
    <message>
        <source>Title Angle</source>
        <translation>Neigungswinkel</translation>
    </message>
    <message>
        <source>Tree</source>
        <translation>Baum</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>Einzeln</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Vollständig</translation>
    </message>
    <message>
        <source>Triangular</source>
        <translation>Dreieckig</translation>
    </message>
</context>
<context>
    <name>OrvoLoginWindow</name>
    <message>
        <source>Please enter email or password.</source>
        <translation>Bitte geben Sie E-Mail oder Passwort ein.</translation>
    </message>
    <message>
        <source>Network error, please try again.</source>
        <translation>Netzwerkfehler, bitte erneut versuchen.</translation>
    </message>
    <message>
        <source>The password you entered is incorrect. Please try again.</source>
        <translation>Das eingegebene Passwort ist falsch. Bitte erneut versuchen.</translation>
    </message>
    <message>
        <source>The account  you entered does not exit. Please try again.</source>
        <translation>Das eingegebene Konto existiert nicht. Bitte erneut versuchen.</translation>
    </message>
    <message>
        <source>The cloud address is not trusted; it was not opened.</source>
        <translation>Die Cloud-Adresse ist nicht vertrauenswürdig; sie wurde nicht geöffnet.</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>Angemeldet bleiben</translation>
    </message>
    <message>
        <source>          Forgot Password</source>
        <translation>          Passwort vergessen</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Registrieren</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Einloggen</translation>
    </message>
    <message>
        <source>Open Cloud Link</source>
        <translation>Cloud-Link öffnen</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>OrvoMainWidget</name>
    <message>
        <source>OpenGL Error</source>
        <translation>OpenGL-Fehler</translation>
    </message>
    <message>
        <source>Your OpenGL version is too low to display the graph. OpenGL 2.1 or higher is required. Please upgrade graphical drivers.</source>
        <translation>Ihre OpenGL-Version ist zu alt für die Anzeige. OpenGL 2.1 oder höher ist erforderlich. Bitte aktualisieren Sie die Grafiktreiber.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>logout</source>
        <translation>abmelden</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplizieren</translation>
    </message>
    <message>
        <source>Scan to Model</source>
        <translation>Scan zu Modell</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Hollow</source>
        <translation>Aushöhlen</translation>
    </message>
    <message>
        <source>Hole</source>
        <translation>Loch</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Beschriftung</translation>
    </message>
    <message>
        <source>Arrange</source>
        <translation>Anordnen</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Reparieren</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>Stützen</translation>
    </message>
    <message>
        <source>ORVO Cloud</source>
        <translation>ORVO-Cloud</translation>
    </message>
    <message>
        <source>login</source>
        <translation>anmelden</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>Auf die Plattform</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>Zentriert</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>Spiegeln X</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Spiegeln Y</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Spiegeln Z</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Would you like to save current project?</source>
        <translation>Möchten Sie das aktuelle Projekt speichern?</translation>
    </message>
    <message>
        <source>Export STL</source>
        <translation>STL exportieren</translation>
    </message>
    <message>
        <source>Auto Arrange</source>
        <translation>Automatisch anordnen</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Cannot open multiple OSLR files at the same time.</source>
        <translation>Mehrere OSLR-Dateien können nicht gleichzeitig geöffnet werden.</translation>
    </message>
    <message>
        <source>Cannot open multiple Project files at the same time.</source>
        <translation>Mehrere Projektdateien können nicht gleichzeitig geöffnet werden.</translation>
    </message>
    <message>
        <source>Cannot open multiple SLC files at the same time.</source>
        <translation>Mehrere SLC-Dateien können nicht gleichzeitig geöffnet werden.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>The model is too big, would you like to shrink it to fit in the printing area?</source>
        <translation>Das Modell ist zu groß. Möchten Sie es verkleinern, damit es in den Druckbereich passt?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>The model appears very small and maybe it is in inches.Would you like to scale it form inches to millimeters?</source>
        <translation>Das Modell wirkt sehr klein und ist vielleicht in Zoll angegeben. Möchten Sie es von Zoll in Millimeter skalieren?</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Neues Projekt</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Dateifehler</translation>
    </message>
    <message>
        <source>File is corrupt and cannot be opened.</source>
        <translation>Die Datei ist beschädigt und kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Orvo Industrial is busy, try again later.</source>
        <translation>Orvo Industrial ist beschäftigt, bitte später erneut versuchen.</translation>
    </message>
    <message>
        <source>Unknown Printer:</source>
        <translation>Unbekannter Drucker:</translation>
    </message>
    <message>
        <source>The model could not be fully repaired. Please check slice layers before printing. </source>
        <translation>Das Modell konnte nicht vollständig repariert werden. Bitte prüfen Sie die Schichten vor dem Druck. </translation>
    </message>
    <message>
        <source>All (*.stl *.obj *.3mf *.amf *.oprj *.oslr *.slc);;STL Files (*.stl);;OBJ Files (*.obj);;3MF Files (*.3mf);;AMF Files (*.amf);;Orvo Project (*.oprj);;Slice Files (*.oslr);;SLC Files (*.slc)</source>
        <translation>Alle (*.stl *.obj *.3mf *.amf *.oprj *.oslr *.slc);;STL-Dateien (*.stl);;OBJ-Dateien (*.obj);;3MF-Dateien (*.3mf);;AMF-Dateien (*.amf);;Orvo-Projekt (*.oprj);;Schichtdateien (*.oslr);;SLC-Dateien (*.slc)</translation>
    </message>
    <message>
        <source>The project could not be saved.</source>
        <translation>Das Projekt konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>There is no free space left on the tray for these models. They were placed beside the others:</source>
        <translation>Auf der Plattform ist kein freier Platz für diese Modelle. Sie wurden neben die anderen gestellt:</translation>
    </message>
    <message>
        <source>Repair Failed. Please try another position.</source>
        <translation>Reparatur fehlgeschlagen. Bitte versuchen Sie eine andere Position.</translation>
    </message>
    <message>
        <source>Failed to dig holes. Please try another position.</source>
        <translation>Löcher konnten nicht gebohrt werden. Bitte versuchen Sie eine andere Position.</translation>
    </message>
    <message>
        <source>Split Failed. Please try another position.</source>
        <translation>Teilen fehlgeschlagen. Bitte versuchen Sie eine andere Position.</translation>
    </message>
    <message>
        <source>Label Failed. Please try another position.</source>
        <translation>Beschriftung fehlgeschlagen. Bitte versuchen Sie eine andere Position.</translation>
    </message>
    <message>
        <source>Hollow Failed. Only one model can be hollowed out at a time!</source>
        <translation>Aushöhlen fehlgeschlagen. Es kann nur ein Modell gleichzeitig ausgehöhlt werden!</translation>
    </message>
    <message>
        <source>The font file %1 cannot be opened.</source>
        <translation>Die Schriftdatei %1 kann nicht geöffnet werden.</translation>
    </message>
</context>
<context>
    <name>OrvoMainWindow</name>
    <message>
        <source>Info</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>ORVO Vevazavi Version</source>
        <translation>ORVO Vevazavi Version</translation>
    </message>
    <message>
        <source> is already the latest version, no need to update.</source>
        <translation> ist bereits die neueste Version, keine Aktualisierung nötig.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Update Available</source>
        <translation>Update verfügbar</translation>
    </message>
    <message>
        <source>A new version of ORVO Vevazavi (v </source>
        <translation>Eine neue Version von ORVO Vevazavi (v </translation>
    </message>
    <message>
        <source>) is available! 
Would you like to updrade now ?</source>
        <translation>) ist verfügbar!
Möchten Sie jetzt aktualisieren?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>The download address is not trusted; it was not opened.</source>
        <translation>Die Download-Adresse ist nicht vertrauenswürdig; sie wurde nicht geöffnet.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>The project has been changed. Do you want to save changes before closing? </source>
        <translation>Das Projekt wurde geändert. Möchten Sie die Änderungen vor dem Schließen speichern? </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <comment>keys</comment>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <comment>keys</comment>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Open Recent</source>
        <translation>Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>Beispiele</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <comment>keys</comment>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>Export STL</source>
        <translation>STL exportieren</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <comment>keys</comment>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Alt+F4</source>
        <comment>keys</comment>
        <translation>Alt+F4</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <comment>keys</comment>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <comment>keys</comment>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>S</source>
        <comment>keys</comment>
        <translation>S</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>R</source>
        <comment>keys</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>M</source>
        <comment>keys</comment>
        <translation>M</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>Stützen</translation>
    </message>
    <message>
        <source>G</source>
        <comment>keys</comment>
        <translation>G</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <comment>keys</comment>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation>Auswahl aufheben</translation>
    </message>
    <message>
        <source>Ctrl+Shift+A</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+A</translation>
    </message>
    <message>
        <source>Duplicate Selected</source>
        <translation>Auswahl duplizieren</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <comment>keys</comment>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation>Auswahl löschen</translation>
    </message>
    <message>
        <source>Delete</source>
        <comment>keys</comment>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Mirror X Selected</source>
        <translation>Auswahl an X spiegeln</translation>
    </message>
    <message>
        <source>Ctrl+Shift+X</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+X</translation>
    </message>
    <message>
        <source>Mirror Y Selected</source>
        <translation>Auswahl an Y spiegeln</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Y</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+Y</translation>
    </message>
    <message>
        <source>Mirror Z Selected</source>
        <translation>Auswahl an Z spiegeln</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Z</source>
        <comment>keys</comment>
        <translation>Ctrl+Shift+Z</translation>
    </message>
    <message>
        <source>Perspective View</source>
        <translation>Perspektivansicht</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <comment>keys</comment>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>Linke Ansicht</translation>
    </message>
    <message>
        <source>Ctrl+L</source>
        <comment>keys</comment>
        <translation>Ctrl+L</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>Rechte Ansicht</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <comment>keys</comment>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>Draufsicht</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <comment>keys</comment>
        <translation>Ctrl+T</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>Vorderansicht</translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <comment>keys</comment>
        <translation>Ctrl+B</translation>
    </message>
    <message>
        <source>Show Manipulator</source>
        <translation>Manipulator anzeigen</translation>
    </message>
    <message>
        <source>Show Side Panel </source>
        <translation>Seitenleiste anzeigen </translation>
    </message>
    <message>
        <source>Show Toolbar</source>
        <translation>Werkzeugleiste anzeigen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Build Platform-lite</source>
        <translation>Bauplattform (klein)</translation>
    </message>
    <message>
        <source>About ORVO Vevazavi</source>
        <translation>Über ORVO Vevazavi</translation>
    </message>
    <message>
        <source>Online Help</source>
        <translation>Online-Hilfe</translation>
    </message>
    <message>
        <source>What&apos;s New</source>
        <translation>Neuigkeiten</translation>
    </message>
    <message>
        <source>Release Notes</source>
        <translation>Versionshinweise</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>Clear Menu</source>
        <translation>Menü leeren</translation>
    </message>
    <message>
        <source>The update service could not be reached.</source>
        <translation>Der Update-Dienst ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>There was a problem parsing printRequest file.</source>
        <translation>Beim Lesen der printRequest-Datei ist ein Problem aufgetreten.</translation>
    </message>
    <message>
        <source>Element Files does not exist in printRequest file.</source>
        <translation>Das Element Files fehlt in der printRequest-Datei.</translation>
    </message>
    <message>
        <source>Element File does not exist in printRequest file.</source>
        <translation>Das Element File fehlt in der printRequest-Datei.</translation>
    </message>
    <message>
        <source>Element path does not exist in printRequest file.</source>
        <translation>Das Element path fehlt in der printRequest-Datei.</translation>
    </message>
    <message>
        <source>Element path value is empty in printRequest file.</source>
        <translation>Der Wert des Elements path ist in der printRequest-Datei leer.</translation>
    </message>
    <message>
        <source>Element Material value is empty in printRequest file.</source>
        <translation>Der Wert des Elements Material ist in der printRequest-Datei leer.</translation>
    </message>
    <message>
        <source>Element Material does not exist in printRequest file.</source>
        <translation>Das Element Material fehlt in der printRequest-Datei.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Datei:</translation>
    </message>
    <message>
        <source> is not exist.</source>
        <translation> ist nicht vorhanden.</translation>
    </message>
</context>
<context>
    <name>OrvoMessageBox</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
</context>
<context>
    <name>OrvoModeSpliteHelper</name>
    <message>
        <source>Splitting Model...</source>
        <translation>Modell wird geschnitten...</translation>
    </message>
</context>
<context>
    <name>OrvoModelDataToOffFormat</name>
    <message>
        <source>Splitting...</source>
        <translation>Wird geteilt...</translation>
    </message>
    <message>
        <source>Digging Hole...</source>
        <translation>Loch wird gebohrt...</translation>
    </message>
    <message>
        <source>Adding Label...</source>
        <translation>Beschriftung wird hinzugefügt...</translation>
    </message>
    <message>
        <source>Adding Base...</source>
        <translation>Basis wird hinzugefügt...</translation>
    </message>
    <message>
        <source>Repairing...</source>
        <translation>Wird repariert...</translation>
    </message>
    <message>
        <source>Repairing......</source>
        <translation>Reparieren......</translation>
    </message>
</context>
<context>
    <name>OrvoModelInstanceManager</name>
    <message>
        <source>Repair Model</source>
        <translation>Modell reparieren</translation>
    </message>
</context>
<context>
    <name>OrvoModelItemWidget</name>
    <message>
        <source>Needs Repair</source>
        <translation>Reparatur nötig</translation>
    </message>
</context>
<context>
    <name>OrvoModelLayout</name>
    <message>
        <source>Auto Arrange</source>
        <translation>Automatisch anordnen</translation>
    </message>
    <message>
        <source>Redirection</source>
        <translation>Neu ausrichten</translation>
    </message>
</context>
<context>
    <name>OrvoModelLoader</name>
    <message>
        <source>Loading</source>
        <translation>Wird geladen</translation>
    </message>
</context>
<context>
    <name>OrvoModelRepair</name>
    <message>
        <source>Repairing</source>
        <translation>Wird repariert</translation>
    </message>
</context>
<context>
    <name>OrvoPositionWin</name>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>Auf die Plattform</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>Zentriert</translation>
    </message>
    <message>
        <source> X</source>
        <translation> X</translation>
    </message>
    <message>
        <source> Y</source>
        <translation> Y</translation>
    </message>
    <message>
        <source> Z</source>
        <translation> Z</translation>
    </message>
    <message>
        <source>  mm</source>
        <translation>  mm</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterConfigManager</name>
    <message>
        <source>The printer configuration in the settings folder %1 cannot be written. Changes to printers and profiles cannot be saved.</source>
        <translation>Die Druckerkonfiguration im Einstellungsordner %1 kann nicht geschrieben werden. Änderungen an Druckern und Profilen können nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The settings folder %1 cannot be used. The built-in printer catalogue is used; changes to printers and profiles cannot be saved.</source>
        <translation>Der Einstellungsordner %1 kann nicht verwendet werden. Der eingebaute Druckerkatalog wird verwendet; Änderungen an Druckern und Profilen können nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The printer configuration file %1 cannot be read (%2). The built-in printer catalogue is used.</source>
        <translation>Die Druckerkonfigurationsdatei %1 kann nicht gelesen werden (%2). Der eingebaute Druckerkatalog wird verwendet.</translation>
    </message>
    <message>
        <source>The empty printer configuration file %1 cannot be replaced. The built-in printer catalogue is used.</source>
        <translation>Die leere Druckerkonfigurationsdatei %1 kann nicht ersetzt werden. Der eingebaute Druckerkatalog wird verwendet.</translation>
    </message>
    <message>
        <source>The printer configuration file %1 is damaged and could not be moved aside. It was left unchanged; the built-in printer catalogue is used.</source>
        <translation>Die Druckerkonfigurationsdatei %1 ist beschädigt und konnte nicht beiseitegelegt werden. Sie blieb unverändert; der eingebaute Druckerkatalog wird verwendet.</translation>
    </message>
    <message>
        <source>The printer configuration file could not be read and was kept as %1. A new configuration was created from the built-in printer catalogue.</source>
        <translation>Die Druckerkonfigurationsdatei konnte nicht gelesen werden und wurde als %1 aufbewahrt. Aus dem eingebauten Druckerkatalog wurde eine neue Konfiguration erstellt.</translation>
    </message>
    <message>
        <source>No file was chosen.</source>
        <translation>Es wurde keine Datei gewählt.</translation>
    </message>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>Die Datei kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The printer configuration cannot be read.</source>
        <translation>Die Druckerkonfiguration kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The printer configuration cannot be written: %1</source>
        <translation>Die Druckerkonfiguration kann nicht geschrieben werden: %1</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterConfigMessageNotifier</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterItem</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Textfeld</translation>
    </message>
    <message>
        <source>warnning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Please login!</source>
        <translation>Bitte anmelden!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The cloud address is not trusted; it was not opened.</source>
        <translation>Die Cloud-Adresse ist nicht vertrauenswürdig; sie wurde nicht geöffnet.</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterNet</name>
    <message>
        <source>The IP address is invalid.</source>
        <translation>Die IP-Adresse ist ungültig.</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbinde...</translation>
    </message>
    <message>
        <source>Connecting %1...</source>
        <translation>Verbinde %1...</translation>
    </message>
    <message>
        <source>Connecting. Please wait...</source>
        <translation>Verbindung wird hergestellt. Bitte warten...</translation>
    </message>
    <message>
        <source>Failed to connect the printer.
Please check IP Address or your printer&apos;s network.</source>
        <translation>Verbindung zum Drucker fehlgeschlagen.
Bitte prüfen Sie die IP-Adresse oder das Netzwerk des Druckers.</translation>
    </message>
    <message>
        <source>The printer type is not match.
Please select other printer.</source>
        <translation>Der Druckertyp passt nicht.
Bitte wählen Sie einen anderen Drucker.</translation>
    </message>
    <message>
        <source>Failed to login the selected printer.
Please check your printer and network.</source>
        <translation>Anmeldung am gewählten Drucker fehlgeschlagen.
Bitte prüfen Sie Drucker und Netzwerk.</translation>
    </message>
    <message>
        <source>The printer has exist. 
 sn:</source>
        <translation>Der Drucker existiert bereits.
 Seriennummer:</translation>
    </message>
    <message>
        <source>Printer added successfully.</source>
        <translation>Drucker erfolgreich hinzugefügt.</translation>
    </message>
    <message>
        <source>connection successful!</source>
        <translation>Verbindung erfolgreich!</translation>
    </message>
    <message>
        <source>Network error.Check your printer&apos;s network connection and try again</source>
        <translation>Netzwerkfehler. Prüfen Sie die Netzwerkverbindung des Druckers und versuchen Sie es erneut</translation>
    </message>
    <message>
        <source>Searching...</source>
        <translation>Suche läuft...</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Scanning files. Please wait...</source>
        <translation>Dateien werden durchsucht. Bitte warten...</translation>
    </message>
    <message>
        <source>Failed to get slice in your Printer.</source>
        <translation>Die Schichtdatei auf Ihrem Drucker konnte nicht abgerufen werden.</translation>
    </message>
    <message>
        <source>No slice file Found.</source>
        <translation>Keine Schichtdatei gefunden.</translation>
    </message>
    <message>
        <source>No printer found.</source>
        <translation>Kein Drucker gefunden.</translation>
    </message>
    <message>
        <source>Failed to delete slice file in the selected printer.
Please check your printer and network.</source>
        <translation>Die Schichtdatei auf dem gewählten Drucker konnte nicht gelöscht werden.
Bitte prüfen Sie Drucker und Netzwerk.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this printer ?</source>
        <translation>Möchten Sie diesen Drucker wirklich löschen?</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Printer list is empty</source>
        <translation>Die Druckerliste ist leer</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this slice ?</source>
        <translation>Möchten Sie diese Schichtdatei wirklich löschen?</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterReconciler</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Unknown Printer:</source>
        <translation>Unbekannter Drucker:</translation>
    </message>
    <message>
        <source>The printer %1 of the project has settings no printer can have; it was not added.</source>
        <translation>Der Drucker %1 des Projekts hat Einstellungen, die kein Drucker haben kann; er wurde nicht hinzugefügt.</translation>
    </message>
    <message>
        <source>The project was made for a %1 with other dimensions; the configured printer was kept.</source>
        <translation>Das Projekt wurde für einen %1 mit anderen Abmessungen erstellt; der eingerichtete Drucker wurde beibehalten.</translation>
    </message>
    <message>
        <source>The current material：</source>
        <translation>Das aktuelle Material:</translation>
    </message>
    <message>
        <source> does not exist in the Profile list. Please select one manually.</source>
        <translation> ist nicht in der Profilliste vorhanden. Bitte wählen Sie manuell ein Profil aus.</translation>
    </message>
</context>
<context>
    <name>OrvoPrinterSearch</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Printers on the network cannot be searched: the DNS-SD service (avahi-daemon) does not answer on this computer (error %1).
Add the printer by its address instead.</source>
        <translation>Drucker im Netzwerk können nicht gesucht werden: Der DNS-SD-Dienst (avahi-daemon) antwortet auf diesem Computer nicht (Fehler %1).
Fügen Sie den Drucker stattdessen über seine Adresse hinzu.</translation>
    </message>
</context>
<context>
    <name>OrvoProfileEditForm</name>
    <message>
        <source>Normal</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Initial</source>
        <translation>Anfang</translation>
    </message>
    <message>
        <source>Layer Thickness:</source>
        <translation>Schichtdicke:</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Initial Layers:</source>
        <translation>Anfangsschichten:</translation>
    </message>
    <message>
        <source>Transition Layers:</source>
        <translation>Übergangsschichten:</translation>
    </message>
    <message>
        <source>Exposure Time:</source>
        <translation>Belichtungszeit:</translation>
    </message>
    <message>
        <source>s</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Cool Down Time:</source>
        <translation>Abkühlzeit:</translation>
    </message>
    <message>
        <source>Motor Speed:</source>
        <translation>Motorgeschwindigkeit:</translation>
    </message>
    <message>
        <source>mm/min</source>
        <translation>mm/min</translation>
    </message>
    <message>
        <source>Rise Height:</source>
        <translation>Hubhöhe:</translation>
    </message>
    <message>
        <source>Shrink Internal:</source>
        <translation>Schrumpfung innen:</translation>
    </message>
    <message>
        <source>Shrink External:</source>
        <translation>Schrumpfung außen:</translation>
    </message>
    <message>
        <source>Anti-aliasing:</source>
        <translation>Kantenglättung:</translation>
    </message>
    <message>
        <source>Grey Level:</source>
        <translation>Graustufe:</translation>
    </message>
    <message>
        <source>Image Blur:</source>
        <translation>Bildunschärfe:</translation>
    </message>
    <message>
        <source>Kernel Size:</source>
        <translation>Kernelgröße:</translation>
    </message>
    <message>
        <source>Offset X:</source>
        <translation>Versatz X:</translation>
    </message>
    <message>
        <source>Offset Y:</source>
        <translation>Versatz Y:</translation>
    </message>
    <message>
        <source>Offset Z:</source>
        <translation>Versatz Z:</translation>
    </message>
    <message>
        <source>LED Power:</source>
        <translation>LED-Leistung:</translation>
    </message>
    <message>
        <source>Currency:</source>
        <translation>Währung:</translation>
    </message>
    <message>
        <source>Resin Density:</source>
        <translation>Harzdichte:</translation>
    </message>
    <message>
        <source>Resin Cost:</source>
        <translation>Harzkosten:</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>Anfang:</translation>
    </message>
    <message>
        <source>Interlayer:</source>
        <translation>Zwischenschicht:</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>Ende:</translation>
    </message>
    <message>
        <source>Profile Settings</source>
        <translation>Profileinstellungen</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Resin</source>
        <translation>Harz</translation>
    </message>
    <message>
        <source>Gcode</source>
        <translation>G-Code</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Einblenden</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Before Light</source>
        <translation>Vor Belichtung</translation>
    </message>
    <message>
        <source>After Light</source>
        <translation>Nach Belichtung</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Beide</translation>
    </message>
    <message>
        <source>Before Down</source>
        <translation>Vor dem Absenken</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Möchten Sie die Änderungen speichern?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The profile cannot be deleted. At least one profile is required.</source>
        <translation>Das Profil kann nicht gelöscht werden. Mindestens ein Profil ist erforderlich.</translation>
    </message>
    <message>
        <source>The profile name is not valid.</source>
        <translation>Der Profilname ist ungültig.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Config file (*.ocfg)</source>
        <translation>Konfigurationsdatei (*.ocfg)</translation>
    </message>
    <message>
        <source>The default profile cannot be deleted!</source>
        <translation>Das Standardprofil kann nicht gelöscht werden!</translation>
    </message>
    <message>
        <source>The imported profile&apos;s Manufacturer is %u. Are you sure you want to import it and switch to %u?</source>
        <translation>Der Hersteller des importierten Profils ist %u. Möchten Sie es importieren und zu %u wechseln?</translation>
    </message>
    <message>
        <source>Replace or Skip Files</source>
        <translation>Dateien ersetzen oder überspringen</translation>
    </message>
    <message>
        <source>The destination has %n files with the same names</source>
        <translation>Am Ziel gibt es %n Dateien mit denselben Namen</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>The profiles could not be exported to %1: %2</source>
        <translation>Die Profile konnten nicht nach %1 exportiert werden: %2</translation>
    </message>
    <message>
        <source>The profiles could not be imported from %1: %2</source>
        <translation>Die Profile konnten nicht aus %1 importiert werden: %2</translation>
    </message>
    <message>
        <source>New Profile</source>
        <translation>Neues Profil</translation>
    </message>
    <message>
        <source>the printer configuration cannot take them.</source>
        <translation>die Druckerkonfiguration kann sie nicht aufnehmen.</translation>
    </message>
</context>
<context>
    <name>OrvoReadSLC</name>
    <message>
        <source>Slice not found!</source>
        <translation>Schichtdatei nicht gefunden!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No Slice</source>
        <translation>Keine Schichtdatei</translation>
    </message>
    <message>
        <source>Save Slice</source>
        <translation>Schichtdatei speichern</translation>
    </message>
</context>
<context>
    <name>OrvoRotation</name>
    <message>
        <source>Align Bottom Plane</source>
        <translation>Unterseite ausrichten</translation>
    </message>
    <message>
        <source>Reset Rotation</source>
        <translation>Drehung zurücksetzen</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Drehung</translation>
    </message>
</context>
<context>
    <name>OrvoSTLExport</name>
    <message>
        <source>Saving</source>
        <translation>Wird gespeichert</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2 triangles are more than an STL file can hold.</source>
        <translation>%1 kann nicht geschrieben werden: %2 Dreiecke sind mehr, als eine STL-Datei fassen kann.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2</source>
        <translation>%1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>OrvoScanDentalModelReapairForm</name>
    <message>
        <source>Repair</source>
        <translation>Reparieren</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Three Points</source>
        <translation>Drei Punkte</translation>
    </message>
    <message>
        <source>Horizontal Plane</source>
        <translation>Horizontale Ebene</translation>
    </message>
    <message>
        <source>Base-Height</source>
        <translation>Sockelhöhe</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
</context>
<context>
    <name>OrvoSceneExporter</name>
    <message>
        <source>Saving</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>The archive cannot be created.</source>
        <translation>Das Archiv kann nicht erstellt werden.</translation>
    </message>
    <message>
        <source>The archive entry cannot be created.</source>
        <translation>Der Archiveintrag kann nicht erstellt werden.</translation>
    </message>
    <message>
        <source>The file cannot be written.</source>
        <translation>Die Datei kann nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>OrvoSendLocalSlices</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Slice File: %1.is not exit.Please slice first.</source>
        <translation>Die Schichtdatei %1 existiert nicht. Bitte zuerst schneiden.</translation>
    </message>
    <message>
        <source>Failed to connect the printer:%1.
Please check Network and try again.</source>
        <translation>Verbindung zum Drucker %1 fehlgeschlagen.
Bitte prüfen Sie das Netzwerk und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Failed to log in the printer:%1.
Please check Network and try again.</source>
        <translation>Anmeldung am Drucker %1 fehlgeschlagen.
Bitte prüfen Sie das Netzwerk und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Failed to get remote file list form selected printer.</source>
        <translation>Die Dateiliste des gewählten Druckers konnte nicht abgerufen werden.</translation>
    </message>
    <message>
        <source>Failed to delete slice file [ %1 ]</source>
        <translation>Schichtdatei [ %1 ] konnte nicht gelöscht werden</translation>
    </message>
    <message>
        <source>Failed to send slice to your printer:%1.
Please check network and try again.</source>
        <translation>Die Schichtdatei konnte nicht an den Drucker %1 gesendet werden.
Bitte prüfen Sie das Netzwerk und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Slice has been send to your printer:%1 successfully.</source>
        <translation>Die Schichtdatei wurde erfolgreich an den Drucker %1 gesendet.</translation>
    </message>
    <message>
        <source>Sending the slice to your printer:%1 was cancelled.</source>
        <translation>Das Senden der Schichtdatei an den Drucker %1 wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Sending the slice to your printer:%1 was cancelled; the partial file could not be removed.</source>
        <translation>Das Senden der Schichtdatei an den Drucker %1 wurde abgebrochen; die unvollständige Datei konnte nicht entfernt werden.</translation>
    </message>
    <message>
        <source>The partial file %1 could not be removed from the printer.</source>
        <translation>Die unvollständige Datei %1 konnte nicht vom Drucker entfernt werden.</translation>
    </message>
    <message>
        <source>The printer answered: %1</source>
        <translation>Der Drucker antwortete: %1</translation>
    </message>
    <message>
        <source>The printer took longer than %1 s for this step (slower than %2 KiB/s).</source>
        <translation>Der Drucker brauchte für diesen Schritt länger als %1 s (langsamer als %2 KiB/s).</translation>
    </message>
</context>
<context>
    <name>OrvoSizeSetWin</name>
    <message>
        <source>Scale: </source>
        <translation>Skalierung: </translation>
    </message>
    <message>
        <source>Units:</source>
        <translation>Einheiten:</translation>
    </message>
    <message>
        <source>Reset Scale</source>
        <translation>Skalierung zurücksetzen</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>Gleichmäßig skalieren</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>in</source>
        <translation>Zoll</translation>
    </message>
</context>
<context>
    <name>OrvoSlice2DView</name>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>OrvoSliceView</name>
    <message>
        <source>3D Viewer</source>
        <translation>3D-Ansicht</translation>
    </message>
    <message>
        <source>Loading Slice File</source>
        <translation>Schichtdatei wird geladen</translation>
    </message>
    <message>
        <source>Loading SLC File</source>
        <translation>SLC-Datei wird geladen</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>An error occurred while reading Slice file. 
Error:%1</source>
        <translation>Beim Lesen der Schichtdatei ist ein Fehler aufgetreten.
Fehler: %1</translation>
    </message>
    <message>
        <source>An error occurred while reading SLC file.</source>
        <translation>Beim Lesen der SLC-Datei ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>This operation occupies too much resources and may cause the operation to freeze.</source>
        <translation>Dieser Vorgang belegt sehr viele Ressourcen und kann das Programm einfrieren lassen.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>An error occurred while reading Slice file. 
The image of layer %1 is damaged and cannot be read.
Error:%2</source>
        <translation>Beim Lesen der Schichtdatei ist ein Fehler aufgetreten.
Das Bild der Schicht %1 ist beschädigt und kann nicht gelesen werden.
Fehler: %2</translation>
    </message>
</context>
<context>
    <name>OrvoSliceWoker</name>
    <message>
        <source>Preprocessing</source>
        <translation>Vorverarbeitung</translation>
    </message>
    <message>
        <source>Slicing</source>
        <translation>Wird geschnitten</translation>
    </message>
</context>
<context>
    <name>OrvoSpliteView</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Schneiden</translation>
    </message>
    <message>
        <source>Keep Lower</source>
        <translation>Unteren Teil behalten</translation>
    </message>
    <message>
        <source>Keep Upper</source>
        <translation>Oberen Teil behalten</translation>
    </message>
    <message>
        <source>Three Points</source>
        <translation>Drei Punkte</translation>
    </message>
    <message>
        <source>Plane</source>
        <translation>Ebene</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Drehen</translation>
    </message>
</context>
<context>
    <name>OrvoSupportManager</name>
    <message>
        <source>Generate supports</source>
        <translation>Stützen erzeugen</translation>
    </message>
    <message>
        <source>Remove supports</source>
        <translation>Stützen entfernen</translation>
    </message>
    <message>
        <source>Delete supports</source>
        <translation>Stützen löschen</translation>
    </message>
    <message>
        <source>Add support</source>
        <translation>Stütze hinzufügen</translation>
    </message>
    <message>
        <source>Turn support heads</source>
        <translation>Stützenköpfe drehen</translation>
    </message>
    <message>
        <source>Select support</source>
        <translation>Stütze auswählen</translation>
    </message>
    <message>
        <source>Select supports</source>
        <translation>Stützen auswählen</translation>
    </message>
</context>
<context>
    <name>OrvoSupportUIContainer</name>
    <message>
        <source>Supports</source>
        <translation>Stützen</translation>
    </message>
    <message>
        <source>Refer to the help of Edit Supports</source>
        <translation>Siehe Hilfe zu „Stützen bearbeiten“</translation>
    </message>
    <message>
        <source>Edit Supports</source>
        <translation>Stützen bearbeiten</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Tree</source>
        <translation>Baum</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>Einzeln</translation>
    </message>
    <message>
        <source>Octagon</source>
        <translation>Achteck</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
</context>
<context>
    <name>RepairModel</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Repair Model</source>
        <translation>Modell reparieren</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Only small holes</source>
        <translation>Nur kleine Löcher</translation>
    </message>
    <message>
        <source>Invert Model</source>
        <translation>Modell umkehren</translation>
    </message>
</context>
<context>
    <name>RightTools</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>The printer list could not be updated.</source>
        <translation>Die Druckerliste konnte nicht aktualisiert werden.</translation>
    </message>
    <message>
        <source>Please select a profile first.</source>
        <translation>Bitte wählen Sie zuerst ein Profil.</translation>
    </message>
    <message>
        <source>There is no slice at </source>
        <translation>Keine Schichtdatei unter </translation>
    </message>
    <message>
        <source> and your print may fail.Please re-check your model,and try again.</source>
        <translation> und der Druck kann fehlschlagen. Bitte prüfen Sie das Modell und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Not enough space on system partition.</source>
        <translation>Nicht genug Speicherplatz auf der Systempartition.</translation>
    </message>
    <message>
        <source>A support part could not be built, so the supports cannot be sliced. Generate the supports again.</source>
        <translation>Ein Stützteil konnte nicht erzeugt werden, daher können die Stützen nicht geschnitten werden. Erzeugen Sie die Stützen erneut.</translation>
    </message>
    <message>
        <source>The layer thickness of the profile or the screen of the printer cannot be used for slicing. Please check the profile and the printer.</source>
        <translation>Die Schichtdicke des Profils oder der Bildschirm des Druckers kann nicht zum Schneiden verwendet werden. Bitte prüfen Sie Profil und Drucker.</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; cannot be sliced: its value %2 is %3. Please correct it in the profile editor.</source>
        <translation>Das Profil „%1“ kann nicht geschnitten werden: Sein Wert %2 ist %3. Bitte korrigieren Sie ihn im Profileditor.</translation>
    </message>
    <message>
        <source>The SLC layer thicknes:%1 is inconsistent with the current profile.
Are you sure to continue saving slice?</source>
        <translation>Die SLC-Schichtdicke %1 passt nicht zum aktuellen Profil.
Möchten Sie die Schichtdatei trotzdem speichern?</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Slice not found or Printer not found, please slice a model first</source>
        <translation>Schichtdatei oder Drucker nicht gefunden, bitte zuerst ein Modell schneiden</translation>
    </message>
    <message>
        <source>No Slice</source>
        <translation>Keine Schichtdatei</translation>
    </message>
    <message>
        <source>Save Slice</source>
        <translation>Schichtdatei speichern</translation>
    </message>
    <message>
        <source>The printer has no pixel size, so the slice cannot be saved. Please choose another printer.</source>
        <translation>Der Drucker hat keine Pixelgröße, daher kann die Schichtdatei nicht gespeichert werden. Bitte wählen Sie einen anderen Drucker.</translation>
    </message>
    <message>
        <source>Please select a printer first.</source>
        <translation>Bitte wählen Sie zuerst einen Drucker.</translation>
    </message>
    <message>
        <source>Slice file is empty.Please slice model first.</source>
        <translation>Die Schichtdatei ist leer. Bitte zuerst das Modell schneiden.</translation>
    </message>
    <message>
        <source>No printer connected. Please add a printer first.</source>
        <translation>Kein Drucker verbunden. Bitte fügen Sie zuerst einen Drucker hinzu.</translation>
    </message>
    <message>
        <source>Please slice first.</source>
        <translation>Bitte zuerst schneiden.</translation>
    </message>
    <message>
        <source>File is sending.Please try again later</source>
        <translation>Die Datei wird gesendet. Bitte versuchen Sie es später erneut</translation>
    </message>
    <message>
        <source>Uploading</source>
        <translation>Wird hochgeladen</translation>
    </message>
    <message>
        <source>The printer %1 could not be added: the printer configuration %2 cannot be changed.</source>
        <translation>Der Drucker %1 konnte nicht hinzugefügt werden: Die Druckerkonfiguration %2 kann nicht geändert werden.</translation>
    </message>
    <message>
        <source>The printer %1 could not be removed: the printer configuration %2 cannot be changed.</source>
        <translation>Der Drucker %1 konnte nicht entfernt werden: Die Druckerkonfiguration %2 kann nicht geändert werden.</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplizieren</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>Spiegeln X</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Spiegeln Y</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Spiegeln Z</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>Auf die Plattform</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>Zentriert</translation>
    </message>
    <message>
        <source>Layer Thickness:</source>
        <translation>Schichtdicke:</translation>
    </message>
    <message>
        <source>Layers:</source>
        <translation>Schichten:</translation>
    </message>
    <message>
        <source>Estimated Time:</source>
        <translation>Geschätzte Zeit:</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Volumen:</translation>
    </message>
    <message>
        <source>Initial Layers:</source>
        <translation>Anfangsschichten:</translation>
    </message>
    <message>
        <source>Transition Layers:</source>
        <translation>Übergangsschichten:</translation>
    </message>
    <message>
        <source>Exposure Time:</source>
        <translation>Belichtungszeit:</translation>
    </message>
    <message>
        <source>Cool Down Time:</source>
        <translation>Abkühlzeit:</translation>
    </message>
    <message>
        <source>Motor Speed:</source>
        <translation>Motorgeschwindigkeit:</translation>
    </message>
    <message>
        <source>Rise Height:</source>
        <translation>Hubhöhe:</translation>
    </message>
    <message>
        <source>Shrink Internal:</source>
        <translation>Schrumpfung innen:</translation>
    </message>
    <message>
        <source>Shrink External:</source>
        <translation>Schrumpfung außen:</translation>
    </message>
    <message>
        <source>Initial Exposure Time:</source>
        <translation>Anfängliche Belichtungszeit:</translation>
    </message>
    <message>
        <source>Initial Cool Down Time:</source>
        <translation>Anfängliche Abkühlzeit:</translation>
    </message>
    <message>
        <source>Initial Motor Speed:</source>
        <translation>Anfängliche Motorgeschwindigkeit:</translation>
    </message>
    <message>
        <source>Initial Rise Height:</source>
        <translation>Anfängliche Hubhöhe:</translation>
    </message>
    <message>
        <source>Initial Shrink Internal:</source>
        <translation>Anfängliche Schrumpfung innen:</translation>
    </message>
    <message>
        <source>Initial Shrink External:</source>
        <translation>Anfängliche Schrumpfung außen:</translation>
    </message>
    <message>
        <source>Offset X:</source>
        <translation>Versatz X:</translation>
    </message>
    <message>
        <source>Offset Y:</source>
        <translation>Versatz Y:</translation>
    </message>
    <message>
        <source>Offset Z:</source>
        <translation>Versatz Z:</translation>
    </message>
    <message>
        <source>Anti-aliasing:</source>
        <translation>Kantenglättung:</translation>
    </message>
    <message>
        <source>Image Blur:</source>
        <translation>Bildunschärfe:</translation>
    </message>
    <message>
        <source>LED Power:</source>
        <translation>LED-Leistung:</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source> Model List</source>
        <translation> Modellliste</translation>
    </message>
    <message>
        <source> Printers</source>
        <translation> Drucker</translation>
    </message>
    <message>
        <source> Profiles</source>
        <translation> Profile</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Drucker</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Hersteller</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Slice</source>
        <translation>Schneiden</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
</context>
<context>
    <name>orvoHollow</name>
    <message>
        <source>Hollowing model</source>
        <translation>Modell wird ausgehöhlt</translation>
    </message>
    <message>
        <source>Nothing hollowed: the model has no interior at a wall thickness of %1 mm.</source>
        <translation>Nichts ausgehöhlt: Bei einer Wandstärke von %1 mm hat das Modell keinen Innenraum.</translation>
    </message>
    <message>
        <source>The model is too large to hollow at a wall thickness of %1 mm: it would need about %2 MB of memory, more than the %3 MB allowed.</source>
        <translation>Das Modell ist zu groß, um es mit einer Wandstärke von %1 mm auszuhöhlen: Es bräuchte etwa %2 MB Speicher, mehr als die zulässigen %3 MB.</translation>
    </message>
</context>
</TS>
