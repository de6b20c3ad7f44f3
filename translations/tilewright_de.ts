<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>© 2026 Marvane. All rights reserved.</source>
        <translation>© 2026 Marvane. Alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <source>Web :</source>
        <translation>Web:</translation>
    </message>
    <message>
        <source>E-mail :</source>
        <translation>E-Mail:</translation>
    </message>
</context>
<context>
    <name>AddressOpener</name>
    <message>
        <source>No e-mail program could be started. The address is:</source>
        <translation>Es konnte kein E-Mail-Programm gestartet werden. Die Adresse lautet:</translation>
    </message>
    <message>
        <source>No web browser could be started. The address is:</source>
        <translation>Es konnte kein Webbrowser gestartet werden. Die Adresse lautet:</translation>
    </message>
</context>
<context>
    <name>BoardAccessibleCell</name>
    <message>
        <source>Numbered tiles</source>
        <translation>Zahlenpuzzle</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>column %1</source>
        <translation>Spalte %1</translation>
    </message>
    <message>
        <source>row %1</source>
        <translation>Zeile %1</translation>
    </message>
    <message>
        <source>hidden</source>
        <translation>verdeckt</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>leer</translation>
    </message>
    <message>
        <source>piece from row %1, column %2</source>
        <translation>Teil aus Zeile %1, Spalte %2</translation>
    </message>
    <message>
        <source>home</source>
        <translation>an seinem Platz</translation>
    </message>
    <message>
        <source>not home</source>
        <translation>nicht an seinem Platz</translation>
    </message>
    <message>
        <source>right</source>
        <translation>nach rechts</translation>
    </message>
    <message>
        <source>left</source>
        <translation>nach links</translation>
    </message>
    <message>
        <source>down</source>
        <translation>nach unten</translation>
    </message>
    <message>
        <source>up</source>
        <translation>nach oben</translation>
    </message>
    <message>
        <source>%1 moved %2</source>
        <translation>%1 %2 geschoben</translation>
    </message>
    <message>
        <source>%1 and %2 moved %3</source>
        <translation>%1 und %2 %3 geschoben</translation>
    </message>
    <message>
        <source>1 move</source>
        <translation>1 Zug</translation>
    </message>
    <message>
        <source>%1 moves</source>
        <translation>%1 Züge</translation>
    </message>
    <message>
        <source>%1. %2 by %3 grid.</source>
        <translation>%1. Raster %2 mal %3.</translation>
    </message>
</context>
<context>
    <name>BoardNarration</name>
    <message>
        <source>Numbered tiles</source>
        <translation>Zahlenpuzzle</translation>
    </message>
    <message>
        <source>Playing on</source>
        <translation>Das Spiel geht weiter</translation>
    </message>
    <message>
        <source>Game taken up again</source>
        <translation>Spiel wieder aufgenommen</translation>
    </message>
    <message>
        <source>Scrambled, a new game</source>
        <translation>Teile gemischt, neues Spiel</translation>
    </message>
    <message>
        <source>Paused, the board is hidden</source>
        <translation>Pause, das Spielfeld ist verdeckt</translation>
    </message>
    <message>
        <source>Solved in 1 move!</source>
        <translation>In 1 Zug gelöst!</translation>
    </message>
    <message>
        <source>Solved in %1 moves!</source>
        <translation>In %1 Zügen gelöst!</translation>
    </message>
    <message>
        <source>The computer plays the way home</source>
        <translation>Der Computer bringt die Teile an ihren Platz</translation>
    </message>
    <message>
        <source>The computer has brought every piece home</source>
        <translation>Der Computer hat jedes Teil an seinen Platz gebracht</translation>
    </message>
    <message>
        <source>The computer&apos;s way home stopped</source>
        <translation>Das Lösen durch den Computer wurde abgebrochen</translation>
    </message>
    <message>
        <source>Every piece home, no game</source>
        <translation>Alle Teile an ihrem Platz, kein Spiel läuft</translation>
    </message>
</context>
<context>
    <name>GameAudio</name>
    <message>
        <source>The file is too large for music: the game plays files of up to %1 MB.</source>
        <translation>Die Datei ist zu groß für die Musik: Das Spiel spielt Dateien bis %1 MB ab.</translation>
    </message>
    <message>
        <source>The file is not a MIDI or WAVE file.</source>
        <translation>Die Datei ist keine MIDI- oder WAVE-Datei.</translation>
    </message>
    <message>
        <source>The music file is damaged, or stored in a way the game cannot play.</source>
        <translation>Die Musikdatei ist beschädigt oder in einem Format gespeichert, das das Spiel nicht abspielen kann.</translation>
    </message>
    <message>
        <source>There is no sound output to play it on.</source>
        <translation>Es gibt keine Tonausgabe, auf der sie abgespielt werden könnte.</translation>
    </message>
</context>
<context>
    <name>HelpBrowser</name>
    <message>
        <source>&lt;html&gt;&lt;head&gt;&lt;title&gt;Help page missing&lt;/title&gt;&lt;/head&gt;&lt;body&gt;&lt;h2&gt;Help page missing&lt;/h2&gt;&lt;p&gt;The help page &lt;tt&gt;%1&lt;/tt&gt; could not be found.&lt;/p&gt;&lt;p&gt;Tilewright looks for its help in the folder &lt;tt&gt;help&lt;/tt&gt; beside the program, or in &lt;tt&gt;share/tilewright/help&lt;/tt&gt; where it is installed. Reinstalling the game puts it back.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head&gt;&lt;title&gt;Hilfeseite fehlt&lt;/title&gt;&lt;/head&gt;&lt;body&gt;&lt;h2&gt;Hilfeseite fehlt&lt;/h2&gt;&lt;p&gt;Die Hilfeseite &lt;tt&gt;%1&lt;/tt&gt; wurde nicht gefunden.&lt;/p&gt;&lt;p&gt;Tilewright sucht seine Hilfe im Ordner &lt;tt&gt;help&lt;/tt&gt; neben dem Programm oder, wenn es installiert ist, in &lt;tt&gt;share/tilewright/help&lt;/tt&gt;. Eine Neuinstallation des Spiels stellt sie wieder her.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Tilewright Help</source>
        <translation>Tilewright-Hilfe</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>Help page</source>
        <translation>Hilfeseite</translation>
    </message>
</context>
<context>
    <name>JpegDecoder</name>
    <message>
        <source>The file &quot;%1&quot; cannot be read: it is not a regular file.</source>
        <translation>Die Datei „%1“ kann nicht gelesen werden: Sie ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>The JPEG picture &quot;%1&quot; is refused: the file is larger than %2 MB.</source>
        <translation>Das JPEG-Bild „%1“ wird abgelehnt: Die Datei ist größer als %2 MB.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be read: %2.</source>
        <translation>Die Datei „%1“ kann nicht gelesen werden: %2.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Opening…</source>
        <translation>Wird geöffnet…</translation>
    </message>
</context>
<context>
    <name>OpenErrorText</name>
    <message>
        <source>The file does not exist.</source>
        <translation>Die Datei existiert nicht.</translation>
    </message>
    <message>
        <source>You are not allowed to read this file.</source>
        <translation>Sie haben keine Berechtigung, diese Datei zu lesen.</translation>
    </message>
    <message>
        <source>The file cannot be read.</source>
        <translation>Die Datei kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The file cannot be read: %1.</source>
        <translation>Die Datei kann nicht gelesen werden: %1.</translation>
    </message>
    <message>
        <source>This is a folder, not a file.</source>
        <translation>Dies ist ein Ordner, keine Datei.</translation>
    </message>
    <message>
        <source>This is not a regular file but a pipe or a device.</source>
        <translation>Dies ist keine reguläre Datei, sondern eine Pipe oder ein Gerät.</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>Die Datei ist leer.</translation>
    </message>
</context>
<context>
    <name>PictureDialog</name>
    <message>
        <source>Preview of the chosen picture</source>
        <translation>Vorschau des gewählten Bildes</translation>
    </message>
</context>
<context>
    <name>PictureSources</name>
    <message>
        <source>The file is not a picture of a kind the game knows (JPEG, bitmap, PNG, GIF, WebP or TIFF).</source>
        <translation>Die Datei ist kein Bild in einem Format, das das Spiel kennt (JPEG, Bitmap, PNG, GIF, WebP oder TIFF).</translation>
    </message>
    <message>
        <source>Icons and metafiles cannot be made into a puzzle.</source>
        <translation>Aus Symbolen und Metadateien lässt sich kein Puzzle machen.</translation>
    </message>
    <message>
        <source>The picture is damaged: the file is cut short.</source>
        <translation>Das Bild ist beschädigt: Die Datei ist unvollständig.</translation>
    </message>
    <message>
        <source>The picture is damaged: its data is not valid.</source>
        <translation>Das Bild ist beschädigt: Seine Daten sind ungültig.</translation>
    </message>
    <message>
        <source>The picture is too large: %1 x %2 pixels are %3 megapixels, and the game opens at most %4.</source>
        <translation>Das Bild ist zu groß: %1 x %2 Pixel sind %3 Megapixel, und das Spiel öffnet höchstens %4.</translation>
    </message>
    <message>
        <source>The picture would take too much memory or time to open.</source>
        <translation>Das Öffnen des Bildes würde zu viel Speicher oder Zeit beanspruchen.</translation>
    </message>
    <message>
        <source>There is not enough memory to open the picture.</source>
        <translation>Der Speicher reicht nicht aus, um das Bild zu öffnen.</translation>
    </message>
</context>
<context>
    <name>SavedGame</name>
    <message>
        <source>the %1 history is longer than %2 moves</source>
        <translation>der Verlauf „%1“ ist länger als %2 Züge</translation>
    </message>
    <message>
        <source>the %1 history names a cell outside the grid</source>
        <translation>der Verlauf „%1“ nennt ein Feld außerhalb des Rasters</translation>
    </message>
    <message>
        <source>the %1 history is not a sequence of slides</source>
        <translation>der Verlauf „%1“ ist keine Folge von Schiebezügen</translation>
    </message>
    <message>
        <source>the saved game is cut short</source>
        <translation>das gespeicherte Spiel ist unvollständig</translation>
    </message>
    <message>
        <source>the file is not a saved game</source>
        <translation>die Datei ist kein gespeichertes Spiel</translation>
    </message>
    <message>
        <source>the saved game is of an unknown version (%1)</source>
        <translation>das gespeicherte Spiel hat eine unbekannte Version (%1)</translation>
    </message>
    <message>
        <source>the saved game is damaged (its checksum does not match)</source>
        <translation>das gespeicherte Spiel ist beschädigt (seine Prüfsumme stimmt nicht)</translation>
    </message>
    <message>
        <source>the grid %1 x %2 is outside 3..10</source>
        <translation>das Raster %1 x %2 liegt außerhalb von 3 bis 10</translation>
    </message>
    <message>
        <source>the picture path is longer than %1 bytes</source>
        <translation>der Pfad des Bildes ist länger als %1 Bytes</translation>
    </message>
    <message>
        <source>the picture path is not valid UTF-8</source>
        <translation>der Pfad des Bildes ist kein gültiges UTF-8</translation>
    </message>
    <message>
        <source>undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>the saved game has bytes past its end</source>
        <translation>das gespeicherte Spiel hat Bytes hinter seinem Ende</translation>
    </message>
    <message>
        <source>%1 cannot be read (%2)</source>
        <translation>%1 kann nicht gelesen werden (%2)</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>the saved game cannot be written (%1)</source>
        <translation>das gespeicherte Spiel kann nicht geschrieben werden (%1)</translation>
    </message>
    <message>
        <source>the arrangement does not fill the grid</source>
        <translation>die Anordnung füllt das Raster nicht</translation>
    </message>
    <message>
        <source>the arrangement is not a permutation of the pieces</source>
        <translation>die Anordnung ist keine Permutation der Teile</translation>
    </message>
    <message>
        <source>slides cannot solve the arrangement</source>
        <translation>die Anordnung ist durch Schieben nicht lösbar</translation>
    </message>
    <message>
        <source>the move count is negative</source>
        <translation>die Zahl der Züge ist negativ</translation>
    </message>
    <message>
        <source>the playing time is negative</source>
        <translation>die Spielzeit ist negativ</translation>
    </message>
    <message>
        <source>a numbered game has a picture size or hash</source>
        <translation>ein Zahlenpuzzle hat eine Bildgröße oder Prüfsumme</translation>
    </message>
    <message>
        <source>the picture path is not a file name</source>
        <translation>der Pfad des Bildes ist kein Dateiname</translation>
    </message>
    <message>
        <source>the picture path is not a full path</source>
        <translation>der Pfad des Bildes ist kein vollständiger Pfad</translation>
    </message>
    <message>
        <source>the picture size is negative</source>
        <translation>die Größe des Bildes ist negativ</translation>
    </message>
    <message>
        <source>the picture hash is not %1 bytes</source>
        <translation>die Prüfsumme des Bildes ist nicht %1 Bytes lang</translation>
    </message>
    <message>
        <source>the game cannot be saved (%1)</source>
        <translation>das Spiel kann nicht gespeichert werden (%1)</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>die Festplatte ist voll</translation>
    </message>
    <message>
        <source>the saved game</source>
        <translation>das gespeicherte Spiel</translation>
    </message>
    <message>
        <source>the saved game is a folder, not a file</source>
        <translation>das gespeicherte Spiel ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>the saved game cannot be removed (%1)</source>
        <translation>das gespeicherte Spiel kann nicht entfernt werden (%1)</translation>
    </message>
    <message>
        <source>the picture</source>
        <translation>das Bild</translation>
    </message>
    <message>
        <source>the picture is gone</source>
        <translation>das Bild ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>the picture is too large (it grew while being read)</source>
        <translation>das Bild ist zu groß (es ist beim Lesen gewachsen)</translation>
    </message>
    <message>
        <source>the picture has changed since the game was saved</source>
        <translation>das Bild wurde geändert, seit das Spiel gespeichert wurde</translation>
    </message>
    <message>
        <source>%1 is too large</source>
        <translation>%1 ist zu groß</translation>
    </message>
</context>
<context>
    <name>ScoreTable</name>
    <message>
        <source>the score file cannot be read (%1)</source>
        <translation>die Datei der Bestenliste kann nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <source>the score file is not a regular file</source>
        <translation>die Datei der Bestenliste ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>the score file cannot be written (%1)</source>
        <translation>die Datei der Bestenliste kann nicht geschrieben werden (%1)</translation>
    </message>
    <message>
        <source>another copy of the game kept the score file busy</source>
        <translation>eine andere Kopie des Spiels hielt die Datei der Bestenliste belegt</translation>
    </message>
    <message>
        <source>the folder of the score file cannot be written</source>
        <translation>in den Ordner der Bestenliste kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>the score file could not be locked</source>
        <translation>die Datei der Bestenliste konnte nicht gesperrt werden</translation>
    </message>
    <message>
        <source>the score file is full (%1 rows)</source>
        <translation>die Datei der Bestenliste ist voll (%1 Zeilen)</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>die Festplatte ist voll</translation>
    </message>
    <message>
        <source>the score file is too large</source>
        <translation>die Datei der Bestenliste ist zu groß</translation>
    </message>
    <message>
        <source>the file is no score file (its size is no whole number of records)</source>
        <translation>die Datei ist keine Bestenliste (ihre Größe ist kein Vielfaches der Eintragsgröße)</translation>
    </message>
    <message>
        <source>the score file changed while it was read</source>
        <translation>die Datei der Bestenliste hat sich beim Lesen geändert</translation>
    </message>
    <message>
        <source>the file is no score file (record %1 holds no score)</source>
        <translation>die Datei ist keine Bestenliste (Eintrag %1 enthält kein Ergebnis)</translation>
    </message>
</context>
<context>
    <name>SolverCommands</name>
    <message>
        <source>Hint: move %1</source>
        <translation>Tipp: %1 verschieben</translation>
    </message>
</context>
<context>
    <name>Strings</name>
    <message>
        <source>Time: %1:%2:%3</source>
        <translation>Zeit: %1:%2:%3</translation>
    </message>
    <message>
        <source>Moves: %1</source>
        <translation>Züge: %1</translation>
    </message>
    <message>
        <source>Please enter your name</source>
        <translation>Bitte geben Sie Ihren Namen ein</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Do you want to scramble the puzzle ?</source>
        <translation>Möchten Sie das Puzzle mischen?</translation>
    </message>
    <message>
        <source>Unable to open the file %1</source>
        <translation>Die Datei %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Midi files (*.mid;*.rmi;*.midi)|*.mid;*.rmi;*.midi|Audio files (*.wav;*.snd)|*.wav;*.snd|All files (*.*)|*.*</source>
        <translation>MIDI-Dateien (*.mid;*.rmi;*.midi)|*.mid;*.rmi;*.midi|Audiodateien (*.wav;*.snd)|*.wav;*.snd|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>All pictures</source>
        <translation>Alle Bilder</translation>
    </message>
    <message>
        <source>JPEG image</source>
        <translation>JPEG-Bild</translation>
    </message>
    <message>
        <source>Bitmaps</source>
        <translation>Bitmaps</translation>
    </message>
    <message>
        <source>Icons</source>
        <translation>Symbole</translation>
    </message>
    <message>
        <source>Enhanced metafiles</source>
        <translation>Erweiterte Metadateien</translation>
    </message>
    <message>
        <source>Metafiles</source>
        <translation>Metadateien</translation>
    </message>
    <message>
        <source>Best scores</source>
        <translation>Bestenliste</translation>
    </message>
    <message>
        <source>Best moves</source>
        <translation>Wenigste Züge</translation>
    </message>
    <message>
        <source>Best times</source>
        <translation>Beste Zeiten</translation>
    </message>
    <message>
        <source>Puzzle</source>
        <translation>Puzzle</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Moves</source>
        <translation>Züge</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Best score</source>
        <translation>Bestleistung</translation>
    </message>
    <message>
        <source>You have the better time</source>
        <translation>Sie haben die beste Zeit</translation>
    </message>
    <message>
        <source>You have the better moves</source>
        <translation>Sie haben die wenigsten Züge</translation>
    </message>
    <message>
        <source>You have the betters time and moves</source>
        <translation>Sie haben die beste Zeit und die wenigsten Züge</translation>
    </message>
    <message>
        <source>&amp;New game</source>
        <translation>&amp;Neues Spiel</translation>
    </message>
    <message>
        <source>&amp;Scramble</source>
        <translation>&amp;Mischen</translation>
    </message>
    <message>
        <source>&amp;Open image...</source>
        <translation>Bild ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>Numeric &amp;puzzle</source>
        <translation>&amp;Zahlenpuzzle</translation>
    </message>
    <message>
        <source>&amp;Best scores...</source>
        <translation>Bes&amp;tenliste...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Show &amp;thumbnail</source>
        <translation>&amp;Vorschaubild anzeigen</translation>
    </message>
    <message>
        <source>&amp;Number of pieces...</source>
        <translation>&amp;Anzahl der Teile...</translation>
    </message>
    <message>
        <source>&amp;Background color...</source>
        <translation>&amp;Hintergrundfarbe...</translation>
    </message>
    <message>
        <source>&amp;Music...</source>
        <translation>&amp;Musik...</translation>
    </message>
    <message>
        <source>&amp;Sound on</source>
        <translation>&amp;Soundeffekte an</translation>
    </message>
    <message>
        <source>M&amp;usic on</source>
        <translation>M&amp;usik an</translation>
    </message>
    <message>
        <source>&amp;Help contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>Marvane Home &amp;Page</source>
        <translation>Marvane-&amp;Homepage</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>Ü&amp;ber...</translation>
    </message>
    <message>
        <source>its picture %1 cannot be read</source>
        <translation>sein Bild %1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>The puzzle is solved !</source>
        <translation>Das Puzzle ist gelöst!</translation>
    </message>
    <message>
        <source>About Tilewright</source>
        <translation>Über Tilewright</translation>
    </message>
    <message>
        <source>its picture %1 has changed</source>
        <translation>sein Bild %1 wurde geändert</translation>
    </message>
    <message>
        <source>its pieces do not fit the board</source>
        <translation>seine Teile passen nicht zum Spielfeld</translation>
    </message>
    <message>
        <source>Starts a new game</source>
        <translation>Startet ein neues Spiel</translation>
    </message>
    <message>
        <source>Scrambles the puzzle</source>
        <translation>Mischt das Puzzle</translation>
    </message>
    <message>
        <source>Opens an image file</source>
        <translation>Öffnet eine Bilddatei</translation>
    </message>
    <message>
        <source>Opens a numeric puzzle (no image)</source>
        <translation>Öffnet ein Zahlenpuzzle (ohne Bild)</translation>
    </message>
    <message>
        <source>Shows the best scores</source>
        <translation>Zeigt die Bestenliste</translation>
    </message>
    <message>
        <source>Quits the game</source>
        <translation>Beendet das Spiel</translation>
    </message>
    <message>
        <source>Shows the preview thumbnail</source>
        <translation>Zeigt das Vorschaubild</translation>
    </message>
    <message>
        <source>Modifies the size of puzzle</source>
        <translation>Ändert die Größe des Puzzles</translation>
    </message>
    <message>
        <source>Modifies the background color</source>
        <translation>Ändert die Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Modifies the music</source>
        <translation>Ändert die Musik</translation>
    </message>
    <message>
        <source>Sets the sound on/off</source>
        <translation>Schaltet die Soundeffekte ein oder aus</translation>
    </message>
    <message>
        <source>Sets the music on/off</source>
        <translation>Schaltet die Musik ein oder aus</translation>
    </message>
    <message>
        <source>Displays Tilewright program help</source>
        <translation>Zeigt die Hilfe zu Tilewright</translation>
    </message>
    <message>
        <source>Jumps to Marvane Home Page</source>
        <translation>Öffnet die Homepage von Marvane</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Size of puzzle</source>
        <translation>Größe des Puzzles</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Congratulations</source>
        <translation>Herzlichen Glückwunsch</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Hint</source>
        <translation>&amp;Tipp</translation>
    </message>
    <message>
        <source>S&amp;olve</source>
        <translation>&amp;Lösen</translation>
    </message>
    <message>
        <source>Shows the piece to click next</source>
        <translation>Zeigt das Teil, das als Nächstes zu klicken ist</translation>
    </message>
    <message>
        <source>Solves the puzzle without score</source>
        <translation>Löst das Puzzle ohne Wertung</translation>
    </message>
    <message>
        <source>Do you want the puzzle solved for you ? The game will not be scored.</source>
        <translation>Soll das Puzzle für Sie gelöst werden? Das Spiel wird nicht gewertet.</translation>
    </message>
    <message>
        <source>Thinking...</source>
        <translation>Denke nach...</translation>
    </message>
    <message>
        <source>Stop s&amp;olving</source>
        <translation>&amp;Lösen abbrechen</translation>
    </message>
    <message>
        <source>&amp;Fit to window</source>
        <translation>An &amp;Fenster anpassen</translation>
    </message>
    <message>
        <source>Shows the whole puzzle inside the window</source>
        <translation>Zeigt das ganze Puzzle im Fenster</translation>
    </message>
    <message>
        <source>&amp;Undo move</source>
        <translation>Zug &amp;rückgängig machen</translation>
    </message>
    <message>
        <source>Takes back the last move</source>
        <translation>Nimmt den letzten Zug zurück</translation>
    </message>
    <message>
        <source>&amp;Animate moves</source>
        <translation>&amp;Züge animieren</translation>
    </message>
    <message>
        <source>Sets the gliding of the pieces on/off</source>
        <translation>Schaltet das Gleiten der Teile ein oder aus</translation>
    </message>
    <message>
        <source>Stops the solving and leaves the pieces where they stand</source>
        <translation>Beendet das Lösen und lässt die Teile, wo sie stehen</translation>
    </message>
    <message>
        <source>&amp;Redo move</source>
        <translation>Zug &amp;wiederholen</translation>
    </message>
    <message>
        <source>Makes the last move taken back again</source>
        <translation>Führt den zuletzt zurückgenommenen Zug erneut aus</translation>
    </message>
    <message>
        <source>P&amp;ause</source>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>PNG image</source>
        <translation>PNG-Bild</translation>
    </message>
    <message>
        <source>GIF image</source>
        <translation>GIF-Bild</translation>
    </message>
    <message>
        <source>WebP image</source>
        <translation>WebP-Bild</translation>
    </message>
    <message>
        <source>TIFF image</source>
        <translation>TIFF-Bild</translation>
    </message>
    <message>
        <source>The picture is too small for %1 x %2 pieces.</source>
        <translation>Das Bild ist zu klein für %1 x %2 Teile.</translation>
    </message>
    <message>
        <source>Stops the clock and hides the board until you play on</source>
        <translation>Hält die Uhr an und verdeckt das Spielfeld, bis Sie weiterspielen</translation>
    </message>
    <message>
        <source>Paused: press P or click to play on</source>
        <translation>Pause: P drücken oder klicken, um weiterzuspielen</translation>
    </message>
    <message>
        <source>Abandon the game in progress?</source>
        <translation>Das laufende Spiel aufgeben?</translation>
    </message>
    <message>
        <source>The last game could not be taken up again: %1</source>
        <translation>Das letzte Spiel konnte nicht fortgesetzt werden: %1</translation>
    </message>
    <message>
        <source>The game cannot be kept for the next start: %1</source>
        <translation>Das Spiel kann nicht für den nächsten Start aufbewahrt werden: %1</translation>
    </message>
    <message>
        <source>Your new best score could not be saved: %1. It is kept until you close the game.</source>
        <translation>Ihre neue Bestleistung konnte nicht gespeichert werden: %1. Sie bleibt erhalten, bis Sie das Spiel schließen.</translation>
    </message>
    <message>
        <source>its picture %1 is gone</source>
        <translation>sein Bild %1 ist nicht mehr vorhanden</translation>
    </message>
</context>
<context>
    <name>ThumbnailWindow</name>
    <message>
        <source>The puzzle&apos;s whole picture</source>
        <translation>Das ganze Bild des Puzzles</translation>
    </message>
</context>
</TS>
