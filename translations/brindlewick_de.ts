<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Form1</name>
    <message>
        <source>Save Results To This Folder</source>
        <translation>Ergebnisse in diesem Ordner speichern</translation>
    </message>
    <message>
        <source>The folder that receives the changed copies; it is created if it does not exist</source>
        <translation>Der Ordner, der die geänderten Kopien aufnimmt; fehlt er, wird er angelegt</translation>
    </message>
    <message>
        <source>Opens a folder browser to pick the output folder</source>
        <translation>Öffnet eine Ordnerauswahl, um den Zielordner zu wählen</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Tag Options</source>
        <translation>Tag-Optionen</translation>
    </message>
    <message>
        <source>The text written into the tag; it may span several lines, and an empty value removes the tag</source>
        <translation>Der Text, der in das Tag geschrieben wird; er darf mehrere Zeilen umfassen, und ein leerer Wert entfernt das Tag</translation>
    </message>
    <message>
        <source>Tag:</source>
        <translation>Tag:</translation>
    </message>
    <message>
        <source>Value:</source>
        <translation>Wert:</translation>
    </message>
    <message>
        <source>Every file the run writes a copy of, one full path a row. Delete or a double-click removes the selected row; files and folders can be dropped here</source>
        <translation>Jede Datei, von der der Lauf eine Kopie schreibt, ein vollständiger Pfad je Zeile. Entf oder ein Doppelklick entfernt die gewählte Zeile; Dateien und Ordner können hier abgelegt werden</translation>
    </message>
    <message>
        <source>Drag and drop files here. Double-click item to remove it. Move bar to right and out of window to reveal full names.</source>
        <translation>Dateien hierher ziehen und ablegen. Doppelklick auf einen Eintrag entfernt ihn. Den Spaltenrand nach rechts aus dem Fenster ziehen, um die vollständigen Namen zu sehen.</translation>
    </message>
    <message>
        <source>Add JPG File(s)</source>
        <translation>JPG-Datei(en) hinzufügen</translation>
    </message>
    <message>
        <source>Add All JPG(s) In Folder</source>
        <translation>Alle JPGs im Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Adds every file of one extension in a folder and all its sub-folders</source>
        <translation>Fügt jede Datei einer Endung aus einem Ordner und allen seinen Unterordnern hinzu</translation>
    </message>
    <message>
        <source>Start Changing</source>
        <translation>Änderung starten</translation>
    </message>
    <message>
        <source>Writes the tag with the value into a copy of every listed file</source>
        <translation>Schreibt das Tag mit dem Wert in eine Kopie jeder aufgelisteten Datei</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Load Sample/Example Files</source>
        <translation>Beispieldateien laden</translation>
    </message>
</context>
<context>
    <name>Splash</name>
    <message>
        <source>Hide this at next startup</source>
        <translation>Beim nächsten Start nicht mehr zeigen</translation>
    </message>
    <message>
        <source>Start-up picture</source>
        <translation>Startbild</translation>
    </message>
</context>
<context>
    <name>bw::BatchController</name>
    <message>
        <source>Start Changing</source>
        <translation>Änderung starten</translation>
    </message>
    <message>
        <source>Stop Changing</source>
        <translation>Änderung anhalten</translation>
    </message>
    <message>
        <source>Stopping...</source>
        <translation>Wird angehalten...</translation>
    </message>
</context>
<context>
    <name>bw::BatchReport</name>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>

%1 written, %2 failed, %3 not started.</source>
        <translation>

%1 geschrieben, %2 fehlgeschlagen, %3 nicht begonnen.</translation>
    </message>
    <message>
        <source>Stopped. %1 written, %2 failed, %3 not started.</source>
        <translation>Angehalten. %1 geschrieben, %2 fehlgeschlagen, %3 nicht begonnen.</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Fertig.</translation>
    </message>
    <message>
        <source>%1 written, %2 failed.
See the details for each failed file and ExifTool&apos;s reason.</source>
        <translation>%1 geschrieben, %2 fehlgeschlagen.
Die Details nennen jede fehlgeschlagene Datei und den Grund von ExifTool.</translation>
    </message>
    <message>
        <source>
%1 written with ExifTool&apos;s warnings (see the details).</source>
        <translation>
%1 mit Warnungen von ExifTool geschrieben (siehe Details).</translation>
    </message>
    <message>
        <source>Written, with ExifTool&apos;s warnings:

</source>
        <translation>Geschrieben, mit Warnungen von ExifTool:

</translation>
    </message>
    <message numerus="yes">
        <source>%n written</source>
        <translation>
            <numerusform>%n geschrieben</numerusform>
            <numerusform>%n geschrieben</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n fehlgeschlagen</numerusform>
            <numerusform>%n fehlgeschlagen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n skipped</source>
        <translation>
            <numerusform>%n übersprungen</numerusform>
            <numerusform>%n übersprungen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n not started</source>
        <translation>
            <numerusform>%n nicht begonnen</numerusform>
            <numerusform>%n nicht begonnen</numerusform>
        </translation>
    </message>
    <message>
        <source>
%1 skipped: the output folder held a file of each name already.</source>
        <translation>
%1 übersprungen: Im Zielordner lag bereits eine Datei jedes Namens.</translation>
    </message>
</context>
<context>
    <name>bw::BatchRun</name>
    <message>
        <source>The output folder cannot take it: </source>
        <translation>Der Zielordner kann sie nicht aufnehmen: </translation>
    </message>
</context>
<context>
    <name>bw::CommandLine</name>
    <message>
        <source>brindlewick: standard output could not be written: %1.</source>
        <translation>brindlewick: Die Standardausgabe konnte nicht geschrieben werden: %1.</translation>
    </message>
    <message>
        <source>No files to change: the folders named hold no matching files.</source>
        <translation>Keine Dateien zu ändern: Die genannten Ordner enthalten keine passenden Dateien.</translation>
    </message>
    <message>
        <source>, 1 folder could not be read</source>
        <translation>, 1 Ordner konnte nicht gelesen werden</translation>
    </message>
    <message numerus="yes">
        <source>, %n folders could not be read</source>
        <translation>
            <numerusform>, %n Ordner konnte nicht gelesen werden</numerusform>
            <numerusform>, %n Ordner konnten nicht gelesen werden</numerusform>
        </translation>
    </message>
    <message>
        <source>Its output name is listed before it.</source>
        <translation>Ihr Ausgabename kommt schon bei einer Datei weiter oben vor.</translation>
    </message>
    <message>
        <source>Could not read the folder %1</source>
        <translation>Der Ordner %1 konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source> Choose another with --output DIR, or make this folder usable and try again.</source>
        <translation> Wählen Sie mit --output DIR einen anderen, oder machen Sie diesen Ordner nutzbar und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Not started: </source>
        <translation>Nicht begonnen: </translation>
    </message>
    <message>
        <source>Its modification time could not be set: </source>
        <translation>Ihr Änderungszeitpunkt konnte nicht gesetzt werden: </translation>
    </message>
    <message>
        <source>Warning: </source>
        <translation>Warnung: </translation>
    </message>
    <message>
        <source>Failed: </source>
        <translation>Fehlgeschlagen: </translation>
    </message>
    <message>
        <source>Stopped by %1: the files being written are ended and their unfinished copies removed.</source>
        <translation>Angehalten durch %1: Die Dateien, die gerade geschrieben werden, werden beendet und ihre unfertigen Kopien entfernt.</translation>
    </message>
    <message>
        <source>Ended at once by %1.</source>
        <translation>Durch %1 sofort beendet.</translation>
    </message>
    <message>
        <source>The list of files &quot;%1&quot; could not be read: %2.</source>
        <translation>Die Dateiliste „%1“ konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; could not be made: %2.</source>
        <translation>Der Bericht „%1“ konnte nicht angelegt werden: %2.</translation>
    </message>
    <message>
        <source>brindlewick: the report &quot;%1&quot; could not be written: %2.</source>
        <translation>brindlewick: Der Bericht „%1“ konnte nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>it holds more than %1 bytes</source>
        <translation>sie enthält mehr als %1 Bytes</translation>
    </message>
    <message>
        <source>Run &apos;brindlewick --help&apos; for how to use it.</source>
        <translation>Mit &apos;brindlewick --help&apos; erfahren Sie, wie es benutzt wird.</translation>
    </message>
    <message>
        <source>The folder that receives the copies.</source>
        <translation>Der Ordner, der die Kopien aufnimmt.</translation>
    </message>
    <message>
        <source>Take only files with this extension from folders.</source>
        <translation>Aus Ordnern nur Dateien mit dieser Endung nehmen.</translation>
    </message>
    <message>
        <source>Read more paths from FILE (- for standard input), one a line; given again, the lists are read in order.</source>
        <translation>Weitere Pfade aus FILE lesen (- für die Standardeingabe), einen je Zeile; mehrfach angegeben, werden die Listen der Reihe nach gelesen.</translation>
    </message>
    <message>
        <source>The paths of --files-from end with NUL, as find -print0 writes them.</source>
        <translation>Die Pfade von --files-from enden mit NUL, wie find -print0 sie schreibt.</translation>
    </message>
    <message>
        <source>Write a JSON Lines report to FILE (- for standard output): one object per listed file, in list order, as files finish.</source>
        <translation>Einen Bericht im Format JSON Lines nach FILE schreiben (- für die Standardausgabe): ein Objekt je aufgelisteter Datei, in der Reihenfolge der Liste, sobald die Dateien fertig sind.</translation>
    </message>
    <message>
        <source>Give each copy its original&apos;s modification time.</source>
        <translation>Jeder Kopie den Änderungszeitpunkt ihres Originals geben.</translation>
    </message>
    <message>
        <source>Print each source and its output path (tab between them), and a third field for a file that would fail or be skipped; write nothing.</source>
        <translation>Jede Quelle und ihren Ausgabepfad ausgeben (dazwischen ein Tabulator) und ein drittes Feld für eine Datei, die fehlschlagen oder übersprungen würde; nichts schreiben.</translation>
    </message>
    <message>
        <source>Place each copy under its path relative to BASE in the output folder.</source>
        <translation>Jede Kopie unter ihrem Pfad relativ zu BASE in den Zielordner legen.</translation>
    </message>
    <message>
        <source>Skip a file whose output name already holds a file (a rerun), instead of failing it.</source>
        <translation>Eine Datei überspringen, deren Ausgabename bereits belegt ist (ein erneuter Lauf), statt sie fehlschlagen zu lassen.</translation>
    </message>
    <message>
        <source>Print only failures and the last line.</source>
        <translation>Nur Fehlschläge und die letzte Zeile ausgeben.</translation>
    </message>
    <message>
        <source>With --list-tags: text (the default) or tsv (label, tab, tag).</source>
        <translation>Mit --list-tags: text (die Vorgabe) oder tsv (Bezeichnung, Tabulator, Tag).</translation>
    </message>
    <message>
        <source>Print the labels and the tag each writes.</source>
        <translation>Die Bezeichnungen ausgeben und das Tag, das jede schreibt.</translation>
    </message>
    <message>
        <source>Files and folders to change.</source>
        <translation>Zu ändernde Dateien und Ordner.</translation>
    </message>
    <message>
        <source>unrecognized option &apos;%1&apos;
To name a file whose name begins with &apos;-&apos;, put &apos;--&apos; before it or write it as &apos;./%1&apos;.</source>
        <translation>Unbekannte Option &apos;%1&apos;
Um eine Datei zu nennen, deren Name mit &apos;-&apos; beginnt, setzen Sie &apos;--&apos; davor oder schreiben Sie sie als &apos;./%1&apos;.</translation>
    </message>
    <message>
        <source>--format takes text or tsv.</source>
        <translation>--format nimmt text oder tsv.</translation>
    </message>
    <message>
        <source>No tag given: add --tag LABEL (see --list-tags).</source>
        <translation>Kein Tag angegeben: Fügen Sie --tag LABEL hinzu (siehe --list-tags).</translation>
    </message>
    <message>
        <source>Unknown tag &quot;%1&quot;. Run &apos;brindlewick --list-tags&apos; to see the thirteen labels; they are matched exactly.</source>
        <translation>Unbekanntes Tag „%1“. &apos;brindlewick --list-tags&apos; zeigt die dreizehn Bezeichnungen; sie müssen genau übereinstimmen.</translation>
    </message>
    <message>
        <source>--%1 is given more than once; it takes one %2.</source>
        <translation>--%1 ist mehrfach angegeben; es nimmt ein einziges %2.</translation>
    </message>
    <message>
        <source>--value and --value-file: give the value one way.</source>
        <translation>--value und --value-file: Geben Sie den Wert auf nur eine Weise an.</translation>
    </message>
    <message>
        <source>The value file &quot;%1&quot; could not be read: %2.</source>
        <translation>Die Wertdatei „%1“ konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>No value given: add --value TEXT (an empty text removes the tag).</source>
        <translation>Kein Wert angegeben: Fügen Sie --value TEXT hinzu (ein leerer Text entfernt das Tag).</translation>
    </message>
    <message>
        <source>No output folder given: add --output DIR.</source>
        <translation>Kein Zielordner angegeben: Fügen Sie --output DIR hinzu.</translation>
    </message>
    <message>
        <source>--ext takes an extension, such as --ext jpg.</source>
        <translation>--ext nimmt eine Endung, etwa --ext jpg.</translation>
    </message>
    <message>
        <source>--jobs takes a number from 1 to %1.</source>
        <translation>--jobs nimmt eine Zahl von 1 bis %1.</translation>
    </message>
    <message>
        <source>--null is for the paths of --files-from FILE.</source>
        <translation>--null gilt für die Pfade von --files-from FILE.</translation>
    </message>
    <message>
        <source>--report takes a file name, or - for standard output.</source>
        <translation>--report nimmt einen Dateinamen oder - für die Standardausgabe.</translation>
    </message>
    <message>
        <source>--keep-folders takes the folder the kept paths start from.</source>
        <translation>--keep-folders nimmt den Ordner, bei dem die beibehaltenen Pfade beginnen.</translation>
    </message>
    <message>
        <source>An empty argument names no file.</source>
        <translation>Ein leeres Argument nennt keine Datei.</translation>
    </message>
    <message>
        <source>No files given: name the files or folders to change, or read them with --files-from FILE.</source>
        <translation>Keine Dateien angegeben: Nennen Sie die zu ändernden Dateien oder Ordner, oder lesen Sie sie mit --files-from FILE ein.</translation>
    </message>
    <message>
        <source>entry %1 %2</source>
        <translation>Eintrag %1 %2</translation>
    </message>
    <message>
        <source>line %1 %2</source>
        <translation>Zeile %1 %2</translation>
    </message>
    <message>
        <source>holds a NUL byte: a list that find -print0 writes needs --null</source>
        <translation>enthält ein NUL-Byte: Eine Liste, wie find -print0 sie schreibt, braucht --null</translation>
    </message>
    <message>
        <source>is longer than %1 bytes</source>
        <translation>ist länger als %1 Bytes</translation>
    </message>
    <message>
        <source>is empty, and names no file</source>
        <translation>ist leer und nennt keine Datei</translation>
    </message>
    <message>
        <source>is beyond the %1 paths one run takes: split the list (GNU parallel does)</source>
        <translation>liegt jenseits der %1 Pfade, die ein Lauf nimmt: Teilen Sie die Liste auf (GNU parallel tut das)</translation>
    </message>
    <message>
        <source>
Qt&apos;s window options open the window when they are the only arguments.
  Each with a value:</source>
        <translation>
Die Fensteroptionen von Qt öffnen das Fenster, wenn sie die einzigen Argumente sind.
  Jeweils mit einem Wert:</translation>
    </message>
    <message>
        <source>
  Alone:</source>
        <translation>
  Allein:</translation>
    </message>
    <message>
        <source>it is there already, and a report never replaces a file</source>
        <translation>sie ist bereits vorhanden, und ein Bericht ersetzt nie eine Datei</translation>
    </message>
    <message>
        <source>Progress: %1/%2 files (%3%)</source>
        <translation>Fortschritt: %1/%2 Dateien (%3 %)</translation>
    </message>
    <message>
        <source>How many ExifTool sessions run side by side (default: one per core, at most %1).</source>
        <translation>Wie viele ExifTool-Sitzungen nebeneinander laufen (Vorgabe: eine je Kern, höchstens %1).</translation>
    </message>
    <message>
        <source>Writes metadata tags into a copy of every named JPEG file, placed in the output
folder under its own name, by ExifTool: each --tag LABEL with the --value after
it, and each --set NAME=VALUE by ExifTool&apos;s own tag name. The originals are
never changed, and no file in the output folder is replaced. A folder adds its
files and those of all its sub-folders. The three date tags take
YYYY:MM:DD HH:MM:SS; an empty value removes the tag.
Exit status: 0 every file written (or skipped); 1 any file failed or was not
started, a folder could not be read, or output could not be written; 2 wrong
use; ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT, the run cleans up and ends
by that signal (128+n in a shell).
Without arguments the window opens.</source>
        <translation>Schreibt mit ExifTool Metadaten-Tags in eine Kopie jeder genannten JPEG-Datei,
die unter ihrem eigenen Namen in den Zielordner kommt: jedes --tag LABEL mit dem
--value danach und jedes --set NAME=VALUE unter ExifTools eigenem Tag-Namen. Die
Originale werden nie geändert, und keine Datei im Zielordner wird ersetzt. Ein
Ordner fügt seine Dateien und die aller Unterordner hinzu. Die drei Datums-Tags
nehmen JJJJ:MM:TT HH:MM:SS; ein leerer Wert entfernt das Tag.
Exit-Status: 0 jede Datei geschrieben (oder übersprungen); 1 eine Datei
fehlgeschlagen oder nicht begonnen, ein Ordner nicht lesbar oder die Ausgabe
nicht schreibbar; 2 falscher Aufruf; durch SIGINT, SIGTERM, SIGHUP oder
SIGQUIT beendet, räumt der Lauf auf und endet durch dieses Signal (128+n in
einer Shell).
Ohne Argumente öffnet sich das Fenster.</translation>
    </message>
    <message>
        <source>The tag to write, by its label (see --list-tags); given again, one more tag, each followed by its --value.</source>
        <translation>Das zu schreibende Tag, nach seiner Bezeichnung (siehe --list-tags); erneut angegeben ein weiteres Tag, jedes gefolgt von seinem --value.</translation>
    </message>
    <message>
        <source>The value of the --tag before it; an empty text removes the tag.</source>
        <translation>Der Wert des --tag davor; ein leerer Text entfernt das Tag.</translation>
    </message>
    <message>
        <source>Take the value of the --tag before it exactly as FILE holds it (- for standard input).</source>
        <translation>Den Wert des --tag davor genau so nehmen, wie FILE ihn enthält (- für die Standardeingabe).</translation>
    </message>
    <message>
        <source>Also write the tag ExifTool names NAME, with an optional group (Copyright, XMP-dc:Rights, IPTC:By-line); may be given again.</source>
        <translation>Auch das Tag schreiben, das ExifTool NAME nennt, wahlweise mit Gruppe (Copyright, XMP-dc:Rights, IPTC:By-line); darf mehrfach angegeben werden.</translation>
    </message>
    <message>
        <source>As --set, with the value exactly as FILE holds it.</source>
        <translation>Wie --set, mit dem Wert genau so, wie FILE ihn enthält.</translation>
    </message>
    <message>
        <source>Standard input can be read once: name - once among --files-from, --value-file and --set-file.</source>
        <translation>Die Standardeingabe lässt sich nur einmal lesen: Nennen Sie - nur einmal unter --files-from, --value-file und --set-file.</translation>
    </message>
    <message>
        <source>--set takes NAME=VALUE, such as --set Copyright=&quot;(c) 2024 A. Person&quot;: &quot;%1&quot; has no &apos;=&apos;.</source>
        <translation>--set nimmt NAME=VALUE, etwa --set Copyright=&quot;(c) 2024 A. Person&quot;: „%1“ enthält kein „=“.</translation>
    </message>
    <message>
        <source>--set-file takes NAME=FILE, such as --set-file Copyright=notice.txt: &quot;%1&quot; has no &apos;=&apos;.</source>
        <translation>--set-file nimmt NAME=FILE, etwa --set-file Copyright=hinweis.txt: „%1“ enthält kein „=“.</translation>
    </message>
    <message>
        <source>--%1: &quot;%2&quot; is not a tag name as ExifTool takes one: letters, digits, &apos;-&apos; and &apos;_&apos;, after an optional group and &apos;:&apos;, such as Copyright or XMP-dc:Rights.</source>
        <translation>--%1: „%2“ ist kein Tag-Name, wie ExifTool ihn nimmt: Buchstaben, Ziffern, „-“ und „_“, wahlweise nach einer Gruppe und „:“, etwa Copyright oder XMP-dc:Rights.</translation>
    </message>
    <message>
        <source>--%1 comes before any --tag: give each --tag LABEL its --value TEXT (or --value-file FILE) right after it.</source>
        <translation>--%1 steht vor jedem --tag: Geben Sie jedem --tag LABEL sein --value TEXT (oder --value-file FILE) direkt danach.</translation>
    </message>
    <message>
        <source>%1 is given two values: each --tag takes one --value (or --value-file), right after it.</source>
        <translation>%1 hat zwei Werte: Jedes --tag nimmt ein einziges --value (oder --value-file), direkt danach.</translation>
    </message>
    <message>
        <source>No value given for %1: add --value TEXT right after it (an empty text removes the tag).</source>
        <translation>Kein Wert für %1 angegeben: Fügen Sie direkt danach --value TEXT hinzu (ein leerer Text entfernt das Tag).</translation>
    </message>
    <message>
        <source>%1 is given twice: give each tag once.</source>
        <translation>%1 ist zweimal angegeben: Geben Sie jedes Tag nur einmal an.</translation>
    </message>
    <message>
        <source>%1 and %2 name the same tag: give each tag once.</source>
        <translation>%1 und %2 nennen dasselbe Tag: Geben Sie jedes Tag nur einmal an.</translation>
    </message>
</context>
<context>
    <name>bw::CopyCheck</name>
    <message>
        <source>its structure could not be followed</source>
        <translation>ihr Aufbau ließ sich nicht verfolgen</translation>
    </message>
    <message>
        <source>its EXIF could not be followed</source>
        <translation>ihre EXIF-Daten ließen sich nicht verfolgen</translation>
    </message>
</context>
<context>
    <name>bw::Dialogs</name>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Textdateien (*.txt);;Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>bw::ErrorReport</name>
    <message>
        <source>at line </source>
        <translation>in Zeile </translation>
    </message>
    <message>
        <source>Please email screenshot of this message to </source>
        <translation>Bitte senden Sie ein Bildschirmfoto dieser Meldung per E-Mail an </translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Anwendungsfehler</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>Unexpected error</source>
        <translation>Unerwarteter Fehler</translation>
    </message>
</context>
<context>
    <name>bw::ExifToolLocator</name>
    <message>
        <source>%1 on the PATH, which is empty</source>
        <translation>%1 im PATH, der leer ist</translation>
    </message>
    <message>
        <source>%1 in the folders of the PATH: %2</source>
        <translation>%1 in den Ordnern des PATH: %2</translation>
    </message>
    <message>
        <source>ExifTool was not found, so no file was changed.

Looked for:
</source>
        <translation>ExifTool wurde nicht gefunden, daher wurde keine Datei geändert.

Gesucht wurde:
</translation>
    </message>
    <message>
        <source>
Download ExifTool from https://exiftool.org and place %1 beside Brindlewick or in a folder of the PATH.</source>
        <translation>
Laden Sie ExifTool von https://exiftool.org herunter und legen Sie %1 neben Brindlewick oder in einen Ordner des PATH.</translation>
    </message>
    <message>
        <source>
On Debian or Ubuntu install it with:
  sudo apt install libimage-exiftool-perl
Elsewhere, see https://exiftool.org for how to install it.</source>
        <translation>
Unter Debian oder Ubuntu installieren Sie es mit:
  sudo apt install libimage-exiftool-perl
Anderswo beschreibt https://exiftool.org, wie es installiert wird.</translation>
    </message>
</context>
<context>
    <name>bw::FailureReasons</name>
    <message>
        <source> It printed nothing.</source>
        <translation> Es gab nichts aus.</translation>
    </message>
    <message>
        <source> It printed:
</source>
        <translation> Es gab aus:
</translation>
    </message>
    <message>
        <source>ExifTool could not be started: </source>
        <translation>ExifTool konnte nicht gestartet werden: </translation>
    </message>
    <message>
        <source>ExifTool did not answer within %1 seconds of being started.</source>
        <translation>ExifTool hat nicht binnen %1 Sekunden nach dem Start geantwortet.</translation>
    </message>
    <message>
        <source>ExifTool crashed before it answered.</source>
        <translation>ExifTool ist abgestürzt, bevor es geantwortet hat.</translation>
    </message>
    <message>
        <source>ExifTool ended with exit code %1 before it answered.</source>
        <translation>ExifTool hat mit dem Exit-Code %1 geendet, bevor es geantwortet hat.</translation>
    </message>
    <message>
        <source>ExifTool gave no answer within %1 seconds and was stopped. The file may be too large or damaged; its incomplete copy was removed.</source>
        <translation>ExifTool hat binnen %1 Sekunden keine Antwort gegeben und wurde angehalten. Die Datei ist vielleicht zu groß oder beschädigt; ihre unvollständige Kopie wurde entfernt.</translation>
    </message>
    <message>
        <source>ExifTool printed more than %1 MiB in answer to one command and was stopped; its incomplete copy was removed.</source>
        <translation>ExifTool hat auf einen Befehl mehr als %1 MiB ausgegeben und wurde angehalten; die unvollständige Kopie wurde entfernt.</translation>
    </message>
    <message>
        <source>ExifTool crashed</source>
        <translation>ExifTool ist abgestürzt</translation>
    </message>
    <message>
        <source>ExifTool ended unexpectedly with exit code %1</source>
        <translation>ExifTool hat unerwartet mit dem Exit-Code %1 geendet</translation>
    </message>
    <message>
        <source>Stopped while ExifTool was writing it; its incomplete copy was removed.</source>
        <translation>Angehalten, während ExifTool sie schrieb; ihre unvollständige Kopie wurde entfernt.</translation>
    </message>
    <message>
        <source>ExifTool keeps failing, so the run was stopped and no more files were started.
The program started was %1.
%2</source>
        <translation>ExifTool schlägt immer wieder fehl, daher wurde der Lauf angehalten und keine weitere Datei begonnen.
Gestartet wurde das Programm %1.
%2</translation>
    </message>
    <message>
        <source>This is a folder, not a file</source>
        <translation>Dies ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>This is not a regular file (it is a pipe, a device or a socket), so it was not given to ExifTool</source>
        <translation>Dies ist keine gewöhnliche Datei (sondern eine Pipe, ein Gerät oder ein Socket), daher wurde sie ExifTool nicht übergeben</translation>
    </message>
    <message>
        <source>The file&apos;s name is not valid text (it may come from a system with another character set), and this file cannot be told apart from another with a similar name. Please rename it and add it again.</source>
        <translation>Der Name der Datei ist kein gültiger Text (er stammt vielleicht von einem System mit einem anderen Zeichensatz), und die Datei lässt sich nicht von einer anderen mit ähnlichem Namen unterscheiden. Bitte benennen Sie sie um und fügen Sie sie erneut hinzu.</translation>
    </message>
    <message>
        <source>Not started: the run was stopped before this file.</source>
        <translation>Nicht begonnen: Der Lauf wurde vor dieser Datei angehalten.</translation>
    </message>
    <message>
        <source>The copy ExifTool made could not be read back to check it (%1), so it was removed.</source>
        <translation>Die Kopie, die ExifTool angelegt hat, ließ sich zur Prüfung nicht zurücklesen (%1), daher wurde sie entfernt.</translation>
    </message>
    <message>
        <source>The file is empty: there is no picture to copy. What ExifTool made of it holds only metadata and was removed.</source>
        <translation>Die Datei ist leer: Es gibt kein Bild zu kopieren. Was ExifTool daraus gemacht hat, enthält nur Metadaten und wurde entfernt.</translation>
    </message>
    <message>
        <source>What ExifTool wrote is not the same kind of file as the original (it may hold only metadata), so it was removed. The file may be incomplete or not a picture.</source>
        <translation>Was ExifTool geschrieben hat, ist nicht dieselbe Art Datei wie das Original (es enthält vielleicht nur Metadaten), daher wurde es entfernt. Die Datei ist vielleicht unvollständig oder kein Bild.</translation>
    </message>
    <message>
        <source>The value is too long for this picture: with it the picture&apos;s EXIF no longer fits in one segment, and most programs would not read it (they would lose the camera&apos;s make, model, dates and position). The copy was removed.</source>
        <translation>Der Wert ist für dieses Bild zu lang: Mit ihm passen die EXIF-Daten des Bildes nicht mehr in ein Segment, und die meisten Programme würden sie nicht lesen (ihnen gingen Hersteller und Modell der Kamera, die Daten und der Aufnahmeort verloren). Die Kopie wurde entfernt.</translation>
    </message>
    <message>
        <source> About %L1 characters fit.</source>
        <translation> Etwa %L1 Zeichen passen hinein.</translation>
    </message>
    <message>
        <source>The copy ExifTool made is not whole: it holds less of the picture than the original. It was removed.</source>
        <translation>Die Kopie, die ExifTool angelegt hat, ist nicht vollständig: Sie enthält weniger vom Bild als das Original. Sie wurde entfernt.</translation>
    </message>
    <message>
        <source>ExifTool copied the file without writing the tag.</source>
        <translation>ExifTool hat die Datei kopiert, ohne das Tag zu schreiben.</translation>
    </message>
    <message>
        <source>ExifTool copied the file without writing the tag: this kind of file may not hold it.</source>
        <translation>ExifTool hat die Datei kopiert, ohne das Tag zu schreiben: Diese Art Datei kann es vielleicht nicht aufnehmen.</translation>
    </message>
    <message>
        <source>ExifTool did not remove the tag from the copy.</source>
        <translation>ExifTool hat das Tag nicht aus der Kopie entfernt.</translation>
    </message>
    <message>
        <source>The copy&apos;s tag does not hold the value asked for: it holds &quot;%1&quot;.</source>
        <translation>Das Tag der Kopie enthält nicht den verlangten Wert: Es enthält „%1“.</translation>
    </message>
    <message>
        <source>The unchanged copy was removed.</source>
        <translation>Die unveränderte Kopie wurde entfernt.</translation>
    </message>
    <message>
        <source>ExifTool made no copy and gave no reason (status %1)</source>
        <translation>ExifTool hat keine Kopie angelegt und keinen Grund genannt (Status %1)</translation>
    </message>
    <message>
        <source>
The output folder is the file&apos;s own folder, where the copy would replace the original. Please choose another output folder.</source>
        <translation>
Der Zielordner ist der eigene Ordner der Datei, wo die Kopie das Original ersetzen würde. Bitte wählen Sie einen anderen Zielordner.</translation>
    </message>
    <message>
        <source>The output folder &quot;%1&quot; could not be made: %2.</source>
        <translation>Der Zielordner „%1“ konnte nicht angelegt werden: %2.</translation>
    </message>
    <message>
        <source>The output folder &quot;%1&quot; cannot take the copies: %2. The run was stopped and no more files were started.</source>
        <translation>Der Zielordner „%1“ kann die Kopien nicht aufnehmen: %2. Der Lauf wurde angehalten und keine weitere Datei begonnen.</translation>
    </message>
    <message>
        <source>1 unfinished copy left in the output folder by an earlier run that was ended was removed.</source>
        <translation>1 unfertige Kopie, die ein abgebrochener früherer Lauf im Zielordner hinterlassen hatte, wurde entfernt.</translation>
    </message>
    <message numerus="yes">
        <source>%n unfinished copies left in the output folder by earlier runs that were ended were removed.</source>
        <translation>
            <numerusform>%n unfertige Kopie, die abgebrochene frühere Läufe im Zielordner hinterlassen hatten, wurde entfernt.</numerusform>
            <numerusform>%n unfertige Kopien, die abgebrochene frühere Läufe im Zielordner hinterlassen hatten, wurden entfernt.</numerusform>
        </translation>
    </message>
    <message>
        <source>it was moved, renamed or removed while the run went on</source>
        <translation>er wurde während des Laufs verschoben, umbenannt oder entfernt</translation>
    </message>
    <message>
        <source>Stopped before its copy could be read back to check it; the copy was removed.</source>
        <translation>Angehalten, bevor die Kopie zur Prüfung zurückgelesen werden konnte; die Kopie wurde entfernt.</translation>
    </message>
    <message>
        <source>The output folder holds a link at &quot;%1&quot;: the copy is not placed through it.</source>
        <translation>Im Zielordner steht unter „%1“ eine Verknüpfung: Die Kopie wird nicht durch sie hindurch abgelegt.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>bw::FileListModel</name>
    <message>
        <source>JPG File(s)</source>
        <translation>JPG-Datei(en)</translation>
    </message>
</context>
<context>
    <name>bw::FileOps</name>
    <message>
        <source>The file exists</source>
        <translation>Die Datei ist vorhanden</translation>
    </message>
</context>
<context>
    <name>bw::Form1</name>
    <message>
        <source>Add File(s) - Hold Ctrl or Shift to select multiple files</source>
        <translation>Datei(en) hinzufügen - Strg oder Umschalt halten, um mehrere Dateien zu wählen</translation>
    </message>
    <message>
        <source>All JPG (*.jpeg;*.jpg);;All Files (*.*)</source>
        <translation>Alle JPG (*.jpeg;*.jpg);;Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Enter file extension to load:<byte value="xd"/><byte value="xd"/>(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>Dateiendung zum Laden eingeben:<byte value="xd"/><byte value="xd"/>(* für alle Dateien, txt für alle txt-Dateien, doc für alle doc-Dateien usw.)</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Bitte Ordner wählen:</translation>
    </message>
    <message>
        <source>Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?</source>
        <translation>Soll das Programm den Ordner öffnen, in dem diese Beispieldateien liegen (damit Sie sie ansehen können, bevor Sie mit ihnen arbeiten)?</translation>
    </message>
    <message>
        <source>Please enter the folder that receives the changed copies under &quot;Save Results To This Folder&quot;, or pick one with the &quot;...&quot; button.</source>
        <translation>Bitte geben Sie unter „Ergebnisse in diesem Ordner speichern“ den Ordner ein, der die geänderten Kopien aufnimmt, oder wählen Sie einen mit der Schaltfläche „...“.</translation>
    </message>
    <message>
        <source>The output folder &quot;%1&quot; is not a full path. Please enter a full path, or pick a folder with the &quot;...&quot; button.</source>
        <translation>Der Zielordner „%1“ ist kein vollständiger Pfad. Bitte geben Sie einen vollständigen Pfad ein oder wählen Sie einen Ordner mit der Schaltfläche „...“.</translation>
    </message>
    <message>
        <source>No files added.</source>
        <translation>Keine Dateien hinzugefügt.</translation>
    </message>
    <message>
        <source>

Please choose another folder under &quot;Save Results To This Folder&quot;, or pick one with the &quot;...&quot; button.</source>
        <translation>

Bitte wählen Sie unter „Ergebnisse in diesem Ordner speichern“ einen anderen Ordner, oder wählen Sie einen mit der Schaltfläche „...“.</translation>
    </message>
    <message>
        <source>The tag &quot;%1&quot; is not one of the thirteen tags</source>
        <translation>Das Tag „%1“ ist keines der dreizehn Tags</translation>
    </message>
    <message>
        <source>The folder could not be opened. The sample files are stored here:
</source>
        <translation>Der Ordner konnte nicht geöffnet werden. Die Beispieldateien liegen hier:
</translation>
    </message>
    <message>
        <source>These folders could not be read, so their files were not added:
</source>
        <translation>Diese Ordner konnten nicht gelesen werden, daher wurden ihre Dateien nicht hinzugefügt:
</translation>
    </message>
    <message numerus="yes">
        <source>
... and %n more (see the details).</source>
        <translation>
            <numerusform>
... und %n weiterer (siehe Details).</numerusform>
            <numerusform>
... und %n weitere (siehe Details).</numerusform>
        </translation>
    </message>
    <message>
        <source>

Everything else was added. To add these too, make sure you may read them, then add them again.</source>
        <translation>

Alles andere wurde hinzugefügt. Um auch diese hinzuzufügen, sorgen Sie dafür, dass Sie sie lesen dürfen, und fügen Sie sie erneut hinzu.</translation>
    </message>
    <message>
        <source>1 listed file already has a file of its name in the output folder, perhaps from a run that was stopped.

Skip it and write the rest? (No: nothing is written.)</source>
        <translation>Für 1 Datei der Liste liegt bereits eine Datei ihres Namens im Zielordner, vielleicht von einem angehaltenen Lauf.

Diese überspringen und die übrigen schreiben? (Nein: Es wird nichts geschrieben.)</translation>
    </message>
    <message numerus="yes">
        <source>%n listed files already have a file of their name in the output folder, perhaps from a run that was stopped.

Skip them and write the rest? (No: nothing is written.)</source>
        <translation>
            <numerusform>Für %n Datei der Liste liegt bereits eine Datei ihres Namens im Zielordner, vielleicht von einem angehaltenen Lauf.

Diese überspringen und die übrigen schreiben? (Nein: Es wird nichts geschrieben.)</numerusform>
            <numerusform>Für %n Dateien der Liste liegt bereits eine Datei ihres Namens im Zielordner, vielleicht von einem angehaltenen Lauf.

Diese überspringen und die übrigen schreiben? (Nein: Es wird nichts geschrieben.)</numerusform>
        </translation>
    </message>
    <message>
        <source>Lets the files being written finish, checks them and starts no more</source>
        <translation>Lässt die gerade geschriebenen Dateien fertig werden, prüft sie und beginnt keine weiteren</translation>
    </message>
</context>
<context>
    <name>bw::Main</name>
    <message>
        <source>brindlewick: no display to open the window on. Without one, name the files:
  brindlewick --tag LABEL --value TEXT --output DIR PATH...
Run &apos;brindlewick --help&apos; for how to use it.
</source>
        <translation>brindlewick: Kein Bildschirm, auf dem sich das Fenster öffnen ließe. Nennen Sie ohne ihn die Dateien:
  brindlewick --tag LABEL --value TEXT --output DIR PATH...
Mit &apos;brindlewick --help&apos; erfahren Sie, wie es benutzt wird.
</translation>
    </message>
</context>
<context>
    <name>bw::Preflight</name>
    <message>
        <source>The value is not valid UTF-8 text.</source>
        <translation>Der Wert ist kein gültiger UTF-8-Text.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a date and time that %2 can hold. Type it as YYYY:MM:DD HH:MM:SS, for example 2013:11:07 14:30:00, with a real date and time.</source>
        <translation>„%1“ ist kein Datum mit Uhrzeit, das das Tag „%2“ aufnehmen kann. Geben Sie es als JJJJ:MM:TT HH:MM:SS ein, zum Beispiel 2013:11:07 14:30:00, mit einem echten Datum und einer echten Uhrzeit.</translation>
    </message>
    <message>
        <source>It cannot be read: %1.</source>
        <translation>Sie kann nicht gelesen werden: %1.</translation>
    </message>
    <message>
        <source>The tag &quot;%1&quot; is not one of the thirteen tags.</source>
        <translation>Das Tag „%1“ ist keines der dreizehn Tags.</translation>
    </message>
    <message>
        <source>The output folder &quot;%1&quot; cannot take the copies: %2.</source>
        <translation>Der Zielordner „%1“ kann die Kopien nicht aufnehmen: %2.</translation>
    </message>
    <message>
        <source>The value holds a NUL character, where every reader would end it. Remove it.</source>
        <translation>Der Wert enthält ein NUL-Zeichen, an dem jedes Leseprogramm ihn beenden würde. Entfernen Sie es.</translation>
    </message>
    <message>
        <source>A run can write at most %1 tags.</source>
        <translation>Ein Lauf kann höchstens %1 Tags schreiben.</translation>
    </message>
    <message>
        <source>The tag %1 is given twice: a run writes one value into each tag.</source>
        <translation>Das Tag %1 ist zweimal angegeben: Ein Lauf schreibt in jedes Tag einen Wert.</translation>
    </message>
    <message>
        <source>%1 is a tag of the file itself (its name, folder, links, dates or owner), not of the picture: a run does not write it.</source>
        <translation>%1 ist ein Tag der Datei selbst (ihr Name, Ordner, Verknüpfungen, Daten oder Besitzer), nicht des Bildes: Ein Lauf schreibt es nicht.</translation>
    </message>
</context>
<context>
    <name>bw::ResultDialog</name>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Every failed file with its reason</source>
        <translation>Jede fehlgeschlagene Datei mit ihrem Grund</translation>
    </message>
    <message>
        <source>Save List...</source>
        <translation>Liste speichern...</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>The folder could not be opened. The copies are here:
%1</source>
        <translation>Der Ordner konnte nicht geöffnet werden. Die Kopien liegen hier:
%1</translation>
    </message>
    <message>
        <source>failed files.txt</source>
        <translation>fehlgeschlagene Dateien.txt</translation>
    </message>
    <message>
        <source>Save List</source>
        <translation>Liste speichern</translation>
    </message>
    <message>
        <source>The list could not be saved to &quot;%1&quot;: %2</source>
        <translation>Die Liste konnte nicht in „%1“ gespeichert werden: %2</translation>
    </message>
</context>
<context>
    <name>bw::SelfTest</name>
    <message>
        <source>Program folder: %1
</source>
        <translation>Programmordner: %1
</translation>
    </message>
    <message>
        <source>Sample files: %1 in %2
</source>
        <translation>Beispieldateien: %1 in %2
</translation>
    </message>
    <message>
        <source>Splash picture: %1
</source>
        <translation>Startbild: %1
</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keines</translation>
    </message>
    <message>
        <source>Hand pointer: %1
</source>
        <translation>Handzeiger: %1
</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>nicht gefunden</translation>
    </message>
</context>
<context>
    <name>bw::Settings</name>
    <message>
        <source>Brindlewick cannot read its settings file &quot;%1&quot;, so it starts with the default settings.</source>
        <translation>Brindlewick kann seine Einstellungsdatei „%1“ nicht lesen und startet daher mit den Standardeinstellungen.</translation>
    </message>
    <message>
        <source>Brindlewick cannot use its settings file &quot;%1&quot;. It starts with the default settings and cannot remember your choices.</source>
        <translation>Brindlewick kann seine Einstellungsdatei „%1“ nicht verwenden. Es startet mit den Standardeinstellungen und kann sich Ihre Auswahl nicht merken.</translation>
    </message>
    <message>
        <source>Brindlewick cannot save its settings in &quot;%1&quot;. Your choice of tag, output folder and splash will not be remembered.</source>
        <translation>Brindlewick kann seine Einstellungen nicht in „%1“ speichern. Ihre Wahl von Tag, Zielordner und Startfenster wird nicht gespeichert.</translation>
    </message>
</context>
<context>
    <name>bw::TagProbe</name>
    <message>
        <source>ExifTool could not be asked whether it can write %1: %2</source>
        <translation>ExifTool konnte nicht gefragt werden, ob es %1 schreiben kann: %2</translation>
    </message>
    <message>
        <source>ExifTool did not say whether it can write %1.</source>
        <translation>ExifTool hat nicht gesagt, ob es %1 schreiben kann.</translation>
    </message>
    <message>
        <source>ExifTool cannot write this: %1</source>
        <translation>ExifTool kann dies nicht schreiben: %1</translation>
    </message>
</context>
<context>
    <name>bw::TagTable</name>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>Stichwörter</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Image Description</source>
        <translation>Bildbeschreibung</translation>
    </message>
    <message>
        <source>Equipment Make</source>
        <translation>Kamerahersteller</translation>
    </message>
    <message>
        <source>Camera Model</source>
        <translation>Kameramodell</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Künstler</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Urheberrecht</translation>
    </message>
    <message>
        <source>Date and Time Taken</source>
        <translation>Datum und Uhrzeit der Aufnahme</translation>
    </message>
    <message>
        <source>Date and Time (original)</source>
        <translation>Datum und Uhrzeit (Original)</translation>
    </message>
    <message>
        <source>Date and Time (digitized)</source>
        <translation>Datum und Uhrzeit (digitalisiert)</translation>
    </message>
</context>
<context>
    <name>bw::WritePlan</name>
    <message>
        <source>It is not inside the folder of --keep-folders, &quot;%1&quot;, so it has no place under the output folder.</source>
        <translation>Sie liegt nicht im Ordner von --keep-folders, „%1“, und hat daher keinen Platz im Zielordner.</translation>
    </message>
</context>
</TS>
