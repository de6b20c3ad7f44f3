<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>© 2026 Marvane. All rights reserved.</source>
        <translation>© 2026 Marvane. Tous droits réservés.</translation>
    </message>
    <message>
        <source>Web :</source>
        <translation>Web&#xa0;:</translation>
    </message>
    <message>
        <source>E-mail :</source>
        <translation>Courriel&#xa0;:</translation>
    </message>
</context>
<context>
    <name>AddressOpener</name>
    <message>
        <source>No e-mail program could be started. The address is:</source>
        <translation>Aucun programme de messagerie n&apos;a pu être lancé. L&apos;adresse est&#xa0;:</translation>
    </message>
    <message>
        <source>No web browser could be started. The address is:</source>
        <translation>Aucun navigateur web n&apos;a pu être lancé. L&apos;adresse est&#xa0;:</translation>
    </message>
</context>
<context>
    <name>BoardAccessibleCell</name>
    <message>
        <source>Numbered tiles</source>
        <translation>Puzzle numérique</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>column %1</source>
        <translation>colonne %1</translation>
    </message>
    <message>
        <source>row %1</source>
        <translation>ligne %1</translation>
    </message>
    <message>
        <source>hidden</source>
        <translation>masquée</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>vide</translation>
    </message>
    <message>
        <source>piece from row %1, column %2</source>
        <translation>pièce de la ligne %1, colonne %2</translation>
    </message>
    <message>
        <source>home</source>
        <translation>à sa place</translation>
    </message>
    <message>
        <source>not home</source>
        <translation>pas à sa place</translation>
    </message>
    <message>
        <source>right</source>
        <translation>à droite</translation>
    </message>
    <message>
        <source>left</source>
        <translation>à gauche</translation>
    </message>
    <message>
        <source>down</source>
        <translation>vers le bas</translation>
    </message>
    <message>
        <source>up</source>
        <translation>vers le haut</translation>
    </message>
    <message>
        <source>%1 moved %2</source>
        <translation>%1 glisse %2</translation>
    </message>
    <message>
        <source>%1 and %2 moved %3</source>
        <translation>%1 et %2 glissent %3</translation>
    </message>
    <message>
        <source>1 move</source>
        <translation>1 coup</translation>
    </message>
    <message>
        <source>%1 moves</source>
        <translation>%1 coups</translation>
    </message>
    <message>
        <source>%1. %2 by %3 grid.</source>
        <translation>%1. Grille de %2 sur %3.</translation>
    </message>
</context>
<context>
    <name>BoardNarration</name>
    <message>
        <source>Numbered tiles</source>
        <translation>Puzzle numérique</translation>
    </message>
    <message>
        <source>Playing on</source>
        <translation>La partie continue</translation>
    </message>
    <message>
        <source>Game taken up again</source>
        <translation>Partie reprise</translation>
    </message>
    <message>
        <source>Scrambled, a new game</source>
        <translation>Pièces mélangées, nouvelle partie</translation>
    </message>
    <message>
        <source>Paused, the board is hidden</source>
        <translation>En pause, le plateau est masqué</translation>
    </message>
    <message>
        <source>Solved in 1 move!</source>
        <translation>Résolu en 1 coup&#xa0;!</translation>
    </message>
    <message>
        <source>Solved in %1 moves!</source>
        <translation>Résolu en %1 coups&#xa0;!</translation>
    </message>
    <message>
        <source>The computer plays the way home</source>
        <translation>L&apos;ordinateur remet les pièces à leur place</translation>
    </message>
    <message>
        <source>The computer has brought every piece home</source>
        <translation>L&apos;ordinateur a remis chaque pièce à sa place</translation>
    </message>
    <message>
        <source>The computer&apos;s way home stopped</source>
        <translation>La résolution par l&apos;ordinateur s&apos;est arrêtée</translation>
    </message>
    <message>
        <source>Every piece home, no game</source>
        <translation>Toutes les pièces à leur place, aucune partie en cours</translation>
    </message>
</context>
<context>
    <name>GameAudio</name>
    <message>
        <source>The file is too large for music: the game plays files of up to %1 MB.</source>
        <translation>Le fichier est trop volumineux pour la musique&#xa0;: le jeu lit des fichiers de %1&#xa0;Mo au plus.</translation>
    </message>
    <message>
        <source>The file is not a MIDI or WAVE file.</source>
        <translation>Le fichier n&apos;est pas un fichier MIDI ou WAVE.</translation>
    </message>
    <message>
        <source>The music file is damaged, or stored in a way the game cannot play.</source>
        <translation>Le fichier de musique est endommagé, ou enregistré dans un format que le jeu ne sait pas lire.</translation>
    </message>
    <message>
        <source>There is no sound output to play it on.</source>
        <translation>Aucune sortie audio n&apos;est disponible pour la jouer.</translation>
    </message>
</context>
<context>
    <name>HelpBrowser</name>
    <message>
        <source>&lt;html&gt;&lt;head&gt;&lt;title&gt;Help page missing&lt;/title&gt;&lt;/head&gt;&lt;body&gt;&lt;h2&gt;Help page missing&lt;/h2&gt;&lt;p&gt;The help page &lt;tt&gt;%1&lt;/tt&gt; could not be found.&lt;/p&gt;&lt;p&gt;Tilewright looks for its help in the folder &lt;tt&gt;help&lt;/tt&gt; beside the program, or in &lt;tt&gt;share/tilewright/help&lt;/tt&gt; where it is installed. Reinstalling the game puts it back.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head&gt;&lt;title&gt;Page d&apos;aide introuvable&lt;/title&gt;&lt;/head&gt;&lt;body&gt;&lt;h2&gt;Page d&apos;aide introuvable&lt;/h2&gt;&lt;p&gt;La page d&apos;aide &lt;tt&gt;%1&lt;/tt&gt; est introuvable.&lt;/p&gt;&lt;p&gt;Tilewright cherche son aide dans le dossier &lt;tt&gt;help&lt;/tt&gt; à côté du programme, ou dans &lt;tt&gt;share/tilewright/help&lt;/tt&gt; là où il est installé. Réinstaller le jeu la remet en place.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Tilewright Help</source>
        <translation>Aide de Tilewright</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Sommaire</translation>
    </message>
    <message>
        <source>Help page</source>
        <translation>Page d&apos;aide</translation>
    </message>
</context>
<context>
    <name>JpegDecoder</name>
    <message>
        <source>The file &quot;%1&quot; cannot be read: it is not a regular file.</source>
        <translation>Le fichier «&#xa0;%1&#xa0;» ne peut pas être lu&#xa0;: ce n&apos;est pas un fichier ordinaire.</translation>
    </message>
    <message>
        <source>The JPEG picture &quot;%1&quot; is refused: the file is larger than %2 MB.</source>
        <translation>L&apos;image JPEG «&#xa0;%1&#xa0;» est refusée&#xa0;: le fichier dépasse %2&#xa0;Mo.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be read: %2.</source>
        <translation>Le fichier «&#xa0;%1&#xa0;» ne peut pas être lu&#xa0;: %2.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Opening…</source>
        <translation>Ouverture…</translation>
    </message>
</context>
<context>
    <name>OpenErrorText</name>
    <message>
        <source>The file does not exist.</source>
        <translation>Le fichier n&apos;existe pas.</translation>
    </message>
    <message>
        <source>You are not allowed to read this file.</source>
        <translation>Vous n&apos;avez pas le droit de lire ce fichier.</translation>
    </message>
    <message>
        <source>The file cannot be read.</source>
        <translation>Le fichier ne peut pas être lu.</translation>
    </message>
    <message>
        <source>The file cannot be read: %1.</source>
        <translation>Le fichier ne peut pas être lu&#xa0;: %1.</translation>
    </message>
    <message>
        <source>This is a folder, not a file.</source>
        <translation>C&apos;est un dossier, pas un fichier.</translation>
    </message>
    <message>
        <source>This is not a regular file but a pipe or a device.</source>
        <translation>Ce n&apos;est pas un fichier ordinaire, mais un tube ou un périphérique.</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>Le fichier est vide.</translation>
    </message>
</context>
<context>
    <name>PictureDialog</name>
    <message>
        <source>Preview of the chosen picture</source>
        <translation>Aperçu de l&apos;image choisie</translation>
    </message>
</context>
<context>
    <name>PictureSources</name>
    <message>
        <source>The file is not a picture of a kind the game knows (JPEG, bitmap, PNG, GIF, WebP or TIFF).</source>
        <translation>Le fichier n&apos;est pas une image dans un format que le jeu connaît (JPEG, bitmap, PNG, GIF, WebP ou TIFF).</translation>
    </message>
    <message>
        <source>Icons and metafiles cannot be made into a puzzle.</source>
        <translation>Les icônes et les métafichiers ne peuvent pas servir de puzzle.</translation>
    </message>
    <message>
        <source>The picture is damaged: the file is cut short.</source>
        <translation>L&apos;image est endommagée&#xa0;: le fichier est tronqué.</translation>
    </message>
    <message>
        <source>The picture is damaged: its data is not valid.</source>
        <translation>L&apos;image est endommagée&#xa0;: ses données ne sont pas valides.</translation>
    </message>
    <message>
        <source>The picture is too large: %1 x %2 pixels are %3 megapixels, and the game opens at most %4.</source>
        <translation>L&apos;image est trop grande&#xa0;: %1 x %2 pixels font %3 mégapixels, et le jeu en ouvre au plus %4.</translation>
    </message>
    <message>
        <source>The picture would take too much memory or time to open.</source>
        <translation>L&apos;ouverture de l&apos;image demanderait trop de mémoire ou de temps.</translation>
    </message>
    <message>
        <source>There is not enough memory to open the picture.</source>
        <translation>Il n&apos;y a pas assez de mémoire pour ouvrir l&apos;image.</translation>
    </message>
</context>
<context>
    <name>SavedGame</name>
    <message>
        <source>the %1 history is longer than %2 moves</source>
        <translation>l&apos;historique %1 dépasse %2 coups</translation>
    </message>
    <message>
        <source>the %1 history names a cell outside the grid</source>
        <translation>l&apos;historique %1 désigne une case hors de la grille</translation>
    </message>
    <message>
        <source>the %1 history is not a sequence of slides</source>
        <translation>l&apos;historique %1 n&apos;est pas une suite de glissements</translation>
    </message>
    <message>
        <source>the saved game is cut short</source>
        <translation>la partie enregistrée est tronquée</translation>
    </message>
    <message>
        <source>the file is not a saved game</source>
        <translation>le fichier n&apos;est pas une partie enregistrée</translation>
    </message>
    <message>
        <source>the saved game is of an unknown version (%1)</source>
        <translation>la partie enregistrée est d&apos;une version inconnue (%1)</translation>
    </message>
    <message>
        <source>the saved game is damaged (its checksum does not match)</source>
        <translation>la partie enregistrée est endommagée (sa somme de contrôle ne correspond pas)</translation>
    </message>
    <message>
        <source>the grid %1 x %2 is outside 3..10</source>
        <translation>la grille %1 x %2 sort de 3 à 10</translation>
    </message>
    <message>
        <source>the picture path is longer than %1 bytes</source>
        <translation>le chemin de l&apos;image dépasse %1 octets</translation>
    </message>
    <message>
        <source>the picture path is not valid UTF-8</source>
        <translation>le chemin de l&apos;image n&apos;est pas de l&apos;UTF-8 valide</translation>
    </message>
    <message>
        <source>undo</source>
        <translation>d&apos;annulation</translation>
    </message>
    <message>
        <source>redo</source>
        <translation>de rétablissement</translation>
    </message>
    <message>
        <source>the saved game has bytes past its end</source>
        <translation>la partie enregistrée a des octets au-delà de sa fin</translation>
    </message>
    <message>
        <source>%1 cannot be read (%2)</source>
        <translation>%1 ne peut pas être lue (%2)</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>the saved game cannot be written (%1)</source>
        <translation>la partie ne peut pas être enregistrée (%1)</translation>
    </message>
    <message>
        <source>the arrangement does not fill the grid</source>
        <translation>la disposition ne remplit pas la grille</translation>
    </message>
    <message>
        <source>the arrangement is not a permutation of the pieces</source>
        <translation>la disposition n&apos;est pas une permutation des pièces</translation>
    </message>
    <message>
        <source>slides cannot solve the arrangement</source>
        <translation>aucun glissement ne peut résoudre la disposition</translation>
    </message>
    <message>
        <source>the move count is negative</source>
        <translation>le nombre de coups est négatif</translation>
    </message>
    <message>
        <source>the playing time is negative</source>
        <translation>le temps de jeu est négatif</translation>
    </message>
    <message>
        <source>a numbered game has a picture size or hash</source>
        <translation>une partie numérique a une taille ou une empreinte d&apos;image</translation>
    </message>
    <message>
        <source>the picture path is not a file name</source>
        <translation>le chemin de l&apos;image n&apos;est pas un nom de fichier</translation>
    </message>
    <message>
        <source>the picture path is not a full path</source>
        <translation>le chemin de l&apos;image n&apos;est pas un chemin complet</translation>
    </message>
    <message>
        <source>the picture size is negative</source>
        <translation>la taille de l&apos;image est négative</translation>
    </message>
    <message>
        <source>the picture hash is not %1 bytes</source>
        <translation>l&apos;empreinte de l&apos;image ne fait pas %1 octets</translation>
    </message>
    <message>
        <source>the game cannot be saved (%1)</source>
        <translation>la partie ne peut pas être enregistrée (%1)</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>le dossier %1 ne peut pas être créé</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>le disque est plein</translation>
    </message>
    <message>
        <source>the saved game</source>
        <translation>la partie enregistrée</translation>
    </message>
    <message>
        <source>the saved game is a folder, not a file</source>
        <translation>la partie enregistrée est un dossier, pas un fichier</translation>
    </message>
    <message>
        <source>the saved game cannot be removed (%1)</source>
        <translation>la partie enregistrée ne peut pas être supprimée (%1)</translation>
    </message>
    <message>
        <source>the picture</source>
        <translation>l&apos;image</translation>
    </message>
    <message>
        <source>the picture is gone</source>
        <translation>l&apos;image a disparu</translation>
    </message>
    <message>
        <source>the picture is too large (it grew while being read)</source>
        <translation>l&apos;image est trop volumineuse (elle a grossi pendant sa lecture)</translation>
    </message>
    <message>
        <source>the picture has changed since the game was saved</source>
        <translation>l&apos;image a changé depuis l&apos;enregistrement de la partie</translation>
    </message>
    <message>
        <source>%1 is too large</source>
        <translation>%1 est trop volumineuse</translation>
    </message>
</context>
<context>
    <name>ScoreTable</name>
    <message>
        <source>the score file cannot be read (%1)</source>
        <translation>le fichier des scores ne peut pas être lu (%1)</translation>
    </message>
    <message>
        <source>the score file is not a regular file</source>
        <translation>le fichier des scores n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>the score file cannot be written (%1)</source>
        <translation>le fichier des scores ne peut pas être écrit (%1)</translation>
    </message>
    <message>
        <source>another copy of the game kept the score file busy</source>
        <translation>un autre exemplaire du jeu occupait le fichier des scores</translation>
    </message>
    <message>
        <source>the folder of the score file cannot be written</source>
        <translation>le dossier du fichier des scores est protégé en écriture</translation>
    </message>
    <message>
        <source>the score file could not be locked</source>
        <translation>le fichier des scores n&apos;a pas pu être verrouillé</translation>
    </message>
    <message>
        <source>the score file is full (%1 rows)</source>
        <translation>le fichier des scores est plein (%1 lignes)</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>le disque est plein</translation>
    </message>
    <message>
        <source>the score file is too large</source>
        <translation>le fichier des scores est trop volumineux</translation>
    </message>
    <message>
        <source>the file is no score file (its size is no whole number of records)</source>
        <translation>le fichier n&apos;est pas un fichier des scores (sa taille n&apos;est pas un nombre entier d&apos;enregistrements)</translation>
    </message>
    <message>
        <source>the score file changed while it was read</source>
        <translation>le fichier des scores a changé pendant sa lecture</translation>
    </message>
    <message>
        <source>the file is no score file (record %1 holds no score)</source>
        <translation>le fichier n&apos;est pas un fichier des scores (l&apos;enregistrement %1 ne contient aucun score)</translation>
    </message>
</context>
<context>
    <name>SolverCommands</name>
    <message>
        <source>Hint: move %1</source>
        <translation>Indice&#xa0;: déplacez %1</translation>
    </message>
</context>
<context>
    <name>Strings</name>
    <message>
        <source>Time: %1:%2:%3</source>
        <translation>Temps&#xa0;: %1:%2:%3</translation>
    </message>
    <message>
        <source>Moves: %1</source>
        <translation>Coups&#xa0;: %1</translation>
    </message>
    <message>
        <source>Please enter your name</source>
        <translation>Veuillez saisir votre nom</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Do you want to scramble the puzzle ?</source>
        <translation>Voulez-vous mélanger le puzzle&#xa0;?</translation>
    </message>
    <message>
        <source>Unable to open the file %1</source>
        <translation>Impossible d&apos;ouvrir le fichier %1</translation>
    </message>
    <message>
        <source>Midi files (*.mid;*.rmi;*.midi)|*.mid;*.rmi;*.midi|Audio files (*.wav;*.snd)|*.wav;*.snd|All files (*.*)|*.*</source>
        <translation>Fichiers MIDI (*.mid;*.rmi;*.midi)|*.mid;*.rmi;*.midi|Fichiers audio (*.wav;*.snd)|*.wav;*.snd|Tous les fichiers (*.*)|*.*</translation>
    </message>
    <message>
        <source>All pictures</source>
        <translation>Toutes les images</translation>
    </message>
    <message>
        <source>JPEG image</source>
        <translation>Image JPEG</translation>
    </message>
    <message>
        <source>Bitmaps</source>
        <translation>Images bitmap</translation>
    </message>
    <message>
        <source>Icons</source>
        <translation>Icônes</translation>
    </message>
    <message>
        <source>Enhanced metafiles</source>
        <translation>Métafichiers améliorés</translation>
    </message>
    <message>
        <source>Metafiles</source>
        <translation>Métafichiers</translation>
    </message>
    <message>
        <source>Best scores</source>
        <translation>Meilleurs scores</translation>
    </message>
    <message>
        <source>Best moves</source>
        <translation>Records en coups</translation>
    </message>
    <message>
        <source>Best times</source>
        <translation>Records en temps</translation>
    </message>
    <message>
        <source>Puzzle</source>
        <translation>Puzzle</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Moves</source>
        <translation>Coups</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Temps</translation>
    </message>
    <message>
        <source>Best score</source>
        <translation>Meilleur score</translation>
    </message>
    <message>
        <source>You have the better time</source>
        <translation>Vous avez le meilleur temps</translation>
    </message>
    <message>
        <source>You have the better moves</source>
        <translation>Vous avez le moins de coups</translation>
    </message>
    <message>
        <source>You have the betters time and moves</source>
        <translation>Vous avez le meilleur temps et le moins de coups</translation>
    </message>
    <message>
        <source>&amp;New game</source>
        <translation>&amp;Nouvelle partie</translation>
    </message>
    <message>
        <source>&amp;Scramble</source>
        <translation>&amp;Mélanger</translation>
    </message>
    <message>
        <source>&amp;Open image...</source>
        <translation>&amp;Ouvrir une image...</translation>
    </message>
    <message>
        <source>Numeric &amp;puzzle</source>
        <translation>Puzzle n&amp;umérique</translation>
    </message>
    <message>
        <source>&amp;Best scores...</source>
        <translation>Meilleurs &amp;scores...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Show &amp;thumbnail</source>
        <translation>Afficher la &amp;miniature</translation>
    </message>
    <message>
        <source>&amp;Number of pieces...</source>
        <translation>&amp;Nombre de pièces...</translation>
    </message>
    <message>
        <source>&amp;Background color...</source>
        <translation>&amp;Couleur de fond...</translation>
    </message>
    <message>
        <source>&amp;Music...</source>
        <translation>M&amp;usique...</translation>
    </message>
    <message>
        <source>&amp;Sound on</source>
        <translation>&amp;Son activé</translation>
    </message>
    <message>
        <source>M&amp;usic on</source>
        <translation>Musique &amp;activée</translation>
    </message>
    <message>
        <source>&amp;Help contents</source>
        <translation>&amp;Sommaire de l&apos;aide</translation>
    </message>
    <message>
        <source>Marvane Home &amp;Page</source>
        <translation>&amp;Page d&apos;accueil de Marvane</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>À pr&amp;opos...</translation>
    </message>
    <message>
        <source>its picture %1 cannot be read</source>
        <translation>son image %1 ne peut pas être lue</translation>
    </message>
    <message>
        <source>The puzzle is solved !</source>
        <translation>Le puzzle est résolu&#xa0;!</translation>
    </message>
    <message>
        <source>About Tilewright</source>
        <translation>À propos de Tilewright</translation>
    </message>
    <message>
        <source>its picture %1 has changed</source>
        <translation>son image %1 a changé</translation>
    </message>
    <message>
        <source>its pieces do not fit the board</source>
        <translation>ses pièces ne correspondent pas au plateau</translation>
    </message>
    <message>
        <source>Starts a new game</source>
        <translation>Commence une nouvelle partie</translation>
    </message>
    <message>
        <source>Scrambles the puzzle</source>
        <translation>Mélange le puzzle</translation>
    </message>
    <message>
        <source>Opens an image file</source>
        <translation>Ouvre un fichier image</translation>
    </message>
    <message>
        <source>Opens a numeric puzzle (no image)</source>
        <translation>Ouvre un puzzle numérique (sans image)</translation>
    </message>
    <message>
        <source>Shows the best scores</source>
        <translation>Affiche les meilleurs scores</translation>
    </message>
    <message>
        <source>Quits the game</source>
        <translation>Quitte le jeu</translation>
    </message>
    <message>
        <source>Shows the preview thumbnail</source>
        <translation>Affiche la miniature de l&apos;image</translation>
    </message>
    <message>
        <source>Modifies the size of puzzle</source>
        <translation>Modifie la taille du puzzle</translation>
    </message>
    <message>
        <source>Modifies the background color</source>
        <translation>Modifie la couleur de fond</translation>
    </message>
    <message>
        <source>Modifies the music</source>
        <translation>Modifie la musique</translation>
    </message>
    <message>
        <source>Sets the sound on/off</source>
        <translation>Active ou coupe le son</translation>
    </message>
    <message>
        <source>Sets the music on/off</source>
        <translation>Active ou coupe la musique</translation>
    </message>
    <message>
        <source>Displays Tilewright program help</source>
        <translation>Affiche l&apos;aide de Tilewright</translation>
    </message>
    <message>
        <source>Jumps to Marvane Home Page</source>
        <translation>Ouvre la page d&apos;accueil de Marvane</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>Miniature</translation>
    </message>
    <message>
        <source>Size of puzzle</source>
        <translation>Taille du puzzle</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Congratulations</source>
        <translation>Félicitations</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;Hint</source>
        <translation>&amp;Indice</translation>
    </message>
    <message>
        <source>S&amp;olve</source>
        <translation>&amp;Résoudre</translation>
    </message>
    <message>
        <source>Shows the piece to click next</source>
        <translation>Montre la pièce à cliquer ensuite</translation>
    </message>
    <message>
        <source>Solves the puzzle without score</source>
        <translation>Résout le puzzle, sans score</translation>
    </message>
    <message>
        <source>Do you want the puzzle solved for you ? The game will not be scored.</source>
        <translation>Voulez-vous que le puzzle soit résolu pour vous&#xa0;? La partie ne comptera pas pour les scores.</translation>
    </message>
    <message>
        <source>Thinking...</source>
        <translation>Réflexion...</translation>
    </message>
    <message>
        <source>Stop s&amp;olving</source>
        <translation>A&amp;rrêter la résolution</translation>
    </message>
    <message>
        <source>&amp;Fit to window</source>
        <translation>Ajuster à la &amp;fenêtre</translation>
    </message>
    <message>
        <source>Shows the whole puzzle inside the window</source>
        <translation>Affiche le puzzle entier dans la fenêtre</translation>
    </message>
    <message>
        <source>&amp;Undo move</source>
        <translation>&amp;Annuler le coup</translation>
    </message>
    <message>
        <source>Takes back the last move</source>
        <translation>Annule le dernier coup</translation>
    </message>
    <message>
        <source>&amp;Animate moves</source>
        <translation>Animer les &amp;déplacements</translation>
    </message>
    <message>
        <source>Sets the gliding of the pieces on/off</source>
        <translation>Active ou désactive le glissement des pièces</translation>
    </message>
    <message>
        <source>Stops the solving and leaves the pieces where they stand</source>
        <translation>Arrête la résolution et laisse les pièces où elles sont</translation>
    </message>
    <message>
        <source>&amp;Redo move</source>
        <translation>&amp;Rétablir le coup</translation>
    </message>
    <message>
        <source>Makes the last move taken back again</source>
        <translation>Rejoue le dernier coup annulé</translation>
    </message>
    <message>
        <source>P&amp;ause</source>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>PNG image</source>
        <translation>Image PNG</translation>
    </message>
    <message>
        <source>GIF image</source>
        <translation>Image GIF</translation>
    </message>
    <message>
        <source>WebP image</source>
        <translation>Image WebP</translation>
    </message>
    <message>
        <source>TIFF image</source>
        <translation>Image TIFF</translation>
    </message>
    <message>
        <source>The picture is too small for %1 x %2 pieces.</source>
        <translation>L&apos;image est trop petite pour %1 x %2 pièces.</translation>
    </message>
    <message>
        <source>Stops the clock and hides the board until you play on</source>
        <translation>Arrête le chronomètre et cache le plateau jusqu&apos;à la reprise</translation>
    </message>
    <message>
        <source>Paused: press P or click to play on</source>
        <translation>Pause&#xa0;: appuyez sur P ou cliquez pour reprendre</translation>
    </message>
    <message>
        <source>Abandon the game in progress?</source>
        <translation>Abandonner la partie en cours&#xa0;?</translation>
    </message>
    <message>
        <source>The last game could not be taken up again: %1</source>
        <translation>La dernière partie n&apos;a pas pu être reprise&#xa0;: %1</translation>
    </message>
    <message>
        <source>The game cannot be kept for the next start: %1</source>
        <translation>La partie ne peut pas être conservée pour le prochain lancement&#xa0;: %1</translation>
    </message>
    <message>
        <source>Your new best score could not be saved: %1. It is kept until you close the game.</source>
        <translation>Votre nouveau record n&apos;a pas pu être enregistré&#xa0;: %1. Il est conservé jusqu&apos;à la fermeture du jeu.</translation>
    </message>
    <message>
        <source>its picture %1 is gone</source>
        <translation>son image %1 a disparu</translation>
    </message>
</context>
<context>
    <name>ThumbnailWindow</name>
    <message>
        <source>The puzzle&apos;s whole picture</source>
        <translation>L&apos;image entière du puzzle</translation>
    </message>
</context>
</TS>
