<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="es">
<context>
    <name>VexaRDS</name>
    <message>
        <source>Acerca de</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Error desconocido.</source>
        <translation>Unknown error.</translation>
    </message>
    <message>
        <source>Vexa RDS: control de codificadores RDS por puerto serie.</source>
        <translation>Vexa RDS: control for RDS encoders on a serial port.</translation>
    </message>
    <message>
        <source>Muestra esta ayuda y termina.</source>
        <translation>Shows this help and exits.</translation>
    </message>
    <message>
        <source>Usa este archivo de configuración; el registro de depuración va a la carpeta Logs junto a él. Cada archivo de configuración es una copia del programa aparte (un codificador).</source>
        <translation>Uses this settings file; the debug log goes to the Logs folder beside it. Each settings file is a separate copy of the program (one encoder).</translation>
    </message>
    <message>
        <source>Arranca oculto en el área de notificaciones (minimizado si no la hay).</source>
        <translation>Starts hidden in the notification area (minimized if there is none).</translation>
    </message>
    <message>
        <source>Entrega este texto en reproducción a la copia en marcha (la de este archivo de configuración), como si fuera la primera línea del archivo de texto, y termina: 0 si lo tomó, 1 si no. Con «-» lee una línea de la entrada estándar.</source>
        <translation>Hands this now-playing text to the running copy (the one using this settings file), as if it were the first line of the text file, and exits: 0 if it was taken, 1 if not. With “-” it reads one line from standard input.</translation>
    </message>
    <message>
        <source>argumento inesperado: «%1».</source>
        <translation>unexpected argument: “%1”.</translation>
    </message>
    <message>
        <source>«--config» se da una sola vez.</source>
        <translation>“--config” may be given only once.</translation>
    </message>
    <message>
        <source>«--config» necesita el nombre de un archivo.</source>
        <translation>“--config” needs a file name.</translation>
    </message>
    <message>
        <source>«--now-playing» se da una sola vez.</source>
        <translation>“--now-playing” may be given only once.</translation>
    </message>
    <message>
        <source>«%1» es una carpeta, no un archivo de configuración.</source>
        <translation>“%1” is a folder, not a settings file.</translation>
    </message>
    <message>
        <source>no existe la carpeta del archivo de configuración «%1» (%2).</source>
        <translation>the folder of the settings file “%1” does not exist (%2).</translation>
    </message>
    <message>
        <source>«%1» no es un archivo normal.</source>
        <translation>“%1” is not a regular file.</translation>
    </message>
    <message>
        <source>no se puede leer el archivo de configuración «%1» (%2).</source>
        <translation>cannot read the settings file “%1” (%2).</translation>
    </message>
    <message>
        <source>el archivo de configuración «%1» es demasiado grande (más de %2 MiB).</source>
        <translation>the settings file “%1” is too large (over %2 MiB).</translation>
    </message>
    <message>
        <source>Conectar</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Desconectar</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Configuración...</source>
        <translation>Settings...</translation>
    </message>
    <message>
        <source>Texto RDS</source>
        <translation>RDS Text</translation>
    </message>
    <message>
        <source>Opciones Avanzadas</source>
        <translation>Advanced Options</translation>
    </message>
    <message>
        <source>Prueba de Comandos</source>
        <translation>Command Test</translation>
    </message>
    <message>
        <source>Sistema detenido</source>
        <translation>System stopped</translation>
    </message>
    <message>
        <source>Acerca de...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Salir</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Texto:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Modo:</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>Estático (no requiere conexión continua con el equipo)</source>
        <translation>Static (no permanent link to the encoder needed)</translation>
    </message>
    <message>
        <source>Dinámico (requiere conexión continua con el equipo)</source>
        <translation>Dynamic (needs a permanent link to the encoder)</translation>
    </message>
    <message>
        <source>Leer desde RDS</source>
        <translation>Read from RDS</translation>
    </message>
    <message>
        <source>Esta opción permite reemplazar el campo RT por el contenido de la primer línea de un archivo de texto</source>
        <translation>Replaces the RT field with the first line of a text file</translation>
    </message>
    <message>
        <source>Leer desde archivo:</source>
        <translation>Read from file:</translation>
    </message>
    <message>
        <source>Leer desde archivo</source>
        <translation>Read from file</translation>
    </message>
    <message>
        <source>Archivo de texto</source>
        <translation>Text file</translation>
    </message>
    <message>
        <source>Elegir archivo de texto</source>
        <translation>Choose text file</translation>
    </message>
    <message>
        <source>Recibir por red:</source>
        <translation>Network input:</translation>
    </message>
    <message>
        <source>Recibir por red</source>
        <translation>Network input</translation>
    </message>
    <message>
        <source>Puerto:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Aceptar también desde:</source>
        <translation>Also accept from:</translation>
    </message>
    <message>
        <source>Equipos que pueden enviar el texto</source>
        <translation>Hosts allowed to send the text</translation>
    </message>
    <message>
        <source>Esta opción permite reemplazar el campo RT por cada línea de texto que reciba el programa por TCP o UDP en este puerto (por ejemplo, el tema que está sonando, enviado por el sistema de automatización)</source>
        <translation>Replaces the RT field with each line of text the program receives over TCP or UDP on this port (for example the song now playing, sent by the playout system)</translation>
    </message>
    <message>
        <source>Puerto TCP y UDP en el que se recibe el texto (1 a 65535)</source>
        <translation>TCP and UDP port the text is received on (1 to 65535)</translation>
    </message>
    <message>
        <source>Sin marcar, solo se recibe texto de este mismo equipo. Marcado, también de los equipos indicados: direcciones o redes separadas por comas</source>
        <translation>Unchecked, text is only accepted from this computer. Checked, also from the hosts listed: addresses or networks separated by commas</translation>
    </message>
    <message>
        <source>Desplazar texto:</source>
        <translation>Scroll text:</translation>
    </message>
    <message>
        <source>Desplazar texto</source>
        <translation>Scroll text</translation>
    </message>
    <message>
        <source>Por bloques formateados</source>
        <translation>In formatted blocks</translation>
    </message>
    <message>
        <source>Por bloques no formateados</source>
        <translation>In unformatted blocks</translation>
    </message>
    <message>
        <source>Por caracteres</source>
        <translation>Character by character</translation>
    </message>
    <message>
        <source>Segundos por bloque:</source>
        <translation>Seconds per block:</translation>
    </message>
    <message>
        <source>de:</source>
        <translation>of:</translation>
    </message>
    <message>
        <source>caracteres</source>
        <translation>characters</translation>
    </message>
    <message>
        <source>Estado RDS:</source>
        <translation>RDS status:</translation>
    </message>
    <message>
        <source>Estado RDS</source>
        <translation>RDS status</translation>
    </message>
    <message>
        <source>Estado actual de los campos PS y RT dentro del dispositivo RDS</source>
        <translation>PS and RT as the RDS encoder currently holds them</translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Editar</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Modo de emisión de texto del RDS, el modo dinámico requiere una conexión constante con el equipo RDS para realizar el scroll</source>
        <translation>How the RDS text goes on air; dynamic mode needs a permanent link to the RDS encoder to scroll the text</translation>
    </message>
    <message>
        <source>Texto estático de 8 caracteres que normalmente muestra el nombre de la emisora</source>
        <translation>Static 8-character text, usually the station name</translation>
    </message>
    <message>
        <source>Text de 64 caracteres que se mostrará en el receptor de forma completa o en bloques de 8 caracteres según la configuración elegida</source>
        <translation>64-character text shown on receivers in full, or in blocks of 8 characters, depending on the settings chosen</translation>
    </message>
    <message>
        <source>Velocidad de texto dinámico (0 deshabbilitado, 4 más rápido), esta opción permite hacer dinámico el campo PS, mostrar el campo TEXT en el campo PS en bloques de 8 caractres.</source>
        <translation>Dynamic text speed (0 off, 4 fastest): makes the PS field dynamic, showing the text in the PS field in blocks of 8 characters.</translation>
    </message>
    <message>
        <source>Esta opción permite cambiar automáticamente al campo PS / RT y de esta forma mostrar más de 8 caracteres en los receptores RDS</source>
        <translation>Switches the PS / RT fields automatically so that RDS receivers show more than 8 characters</translation>
    </message>
    <message>
        <source>Tipo de formato que se le dará al campo RT al distribuirse en los 8 caracteres del campo PS</source>
        <translation>How the RT is split up to fit the 8 characters of the PS field</translation>
    </message>
    <message>
        <source>General:</source>
        <translation>General:</translation>
    </message>
    <message>
        <source>Identificación de la red de emisoras</source>
        <translation>Programme identification of the station network</translation>
    </message>
    <message>
        <source>Tipo de señal estereo</source>
        <translation>Stereo or mono signal</translation>
    </message>
    <message>
        <source>Tipo de programación</source>
        <translation>Programme type</translation>
    </message>
    <message>
        <source>Tipo de emisión (música / conversación)</source>
        <translation>Music or speech</translation>
    </message>
    <message>
        <source>Info de Tráfico:</source>
        <translation>Traffic info:</translation>
    </message>
    <message>
        <source>La emisora brinda información de tráfico</source>
        <translation>The station carries traffic information</translation>
    </message>
    <message>
        <source>La emisora brinda alertas de tráfico</source>
        <translation>The station is broadcasting a traffic announcement</translation>
    </message>
    <message>
        <source>Frec. Alternativas:</source>
        <translation>Alternative freqs.:</translation>
    </message>
    <message>
        <source>Frecuencia alternativa dentro de la red de emisoras</source>
        <translation>Alternative frequency in the station network</translation>
    </message>
    <message>
        <source>Mantenimiento:</source>
        <translation>Maintenance:</translation>
    </message>
    <message>
        <source>Cargar valores por defecto</source>
        <translation>Load default values</translation>
    </message>
    <message>
        <source>Comando:</source>
        <translation>Command:</translation>
    </message>
    <message>
        <source>Enviar</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Log:</source>
        <translation>Log:</translation>
    </message>
    <message>
        <source>%1 está iniciado y conectado al dispositivo RDS ¿Está seguro de que desea cerrarlo?</source>
        <translation>%1 is running and connected to the RDS encoder. Are you sure you want to close it?</translation>
    </message>
    <message>
        <source>No se ha conectado todavía al dispositivo RDS, por lo que no puede editar su configuración.</source>
        <translation>Not connected to the RDS encoder yet, so its settings cannot be edited.</translation>
    </message>
    <message>
        <source>No se ha detectado un dispositivo RDS conectado al equipo, por lo que no puede editar su configuración.</source>
        <translation>No RDS encoder has been detected on this computer, so its settings cannot be edited.</translation>
    </message>
    <message>
        <source>No se ha conectado todavía al dispositivo RDS, por lo que la configuración no puede ser guardada.</source>
        <translation>Not connected to the RDS encoder yet, so the settings cannot be saved.</translation>
    </message>
    <message>
        <source>No se ha detectado un dispositivo RDS conectado al equipo, por lo que la configuración no puede ser guardada.</source>
        <translation>No RDS encoder has been detected on this computer, so the settings cannot be saved.</translation>
    </message>
    <message>
        <source>¿Desea guardar los cambios y actualizar el dispositivo RDS?</source>
        <translation>Save the changes and update the RDS encoder?</translation>
    </message>
    <message>
        <source>no llegó ninguna línea por la entrada estándar; no se entregó el texto.</source>
        <translation>no line came in on standard input; the text was not handed over.</translation>
    </message>
    <message>
        <source>Vexa RDS no está en ejecución; no se entregó el texto.</source>
        <translation>Vexa RDS is not running; the text was not handed over.</translation>
    </message>
    <message>
        <source>Vexa RDS no respondió; no se sabe si tomó el texto.</source>
        <translation>Vexa RDS did not answer; it is unknown whether it took the text.</translation>
    </message>
    <message>
        <source>el texto no se pudo tomar.</source>
        <translation>the text could not be taken.</translation>
    </message>
    <message>
        <source>Sí</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>el enlace lleva a %1, que no existe</source>
        <translation>the link points to %1, which does not exist</translation>
    </message>
    <message>
        <source>el puerto no existe</source>
        <translation>the port does not exist</translation>
    </message>
    <message>
        <source>el puerto está en uso por otro programa o no hay permiso para usarlo</source>
        <translation>the port is in use by another program or you lack permission to use it</translation>
    </message>
    <message>
        <source>el puerto ya está abierto</source>
        <translation>the port is already open</translation>
    </message>
    <message>
        <source>no es un puerto serie que se pueda usar</source>
        <translation>it is not a usable serial port</translation>
    </message>
    <message>
        <source>el equipo no respondió en %1 segundos</source>
        <translation>the host did not answer within %1 seconds</translation>
    </message>
    <message>
        <source>la conexión fue rechazada (¿está el codificador encendido y escuchando en ese puerto?)</source>
        <translation>the connection was refused (is the encoder switched on and listening on that port?)</translation>
    </message>
    <message>
        <source>no se encuentra el equipo %1</source>
        <translation>host %1 not found</translation>
    </message>
    <message>
        <source>la red no llega hasta el equipo</source>
        <translation>the network cannot reach the host</translation>
    </message>
    <message>
        <source>no se pudo establecer la conexión</source>
        <translation>the connection could not be made</translation>
    </message>
    <message>
        <source>El nombre de puerto %1 no es válido: %2.</source>
        <translation>The port name %1 is not valid: %2.</translation>
    </message>
    <message>
        <source>No se pudo abrir el puerto serie %1: el nombre tiene %2 caracteres, más de los que el sistema admite.</source>
        <translation>Could not open serial port %1: the name has %2 characters, more than the system allows.</translation>
    </message>
    <message>
        <source>No se pudo abrir el puerto serie %1: %2 (%3).</source>
        <translation>Could not open serial port %1: %2 (%3).</translation>
    </message>
    <message>
        <source>No se pudo conectar con el codificador en %1: %2 (%3).</source>
        <translation>Could not connect to the encoder at %1: %2 (%3).</translation>
    </message>
    <message>
        <source>tiempo agotado</source>
        <translation>timed out</translation>
    </message>
    <message>
        <source>Error al escribir en el puerto serie: %1</source>
        <translation>Error writing to the serial port: %1</translation>
    </message>
    <message>
        <source>Se perdió la conexión con el puerto serie %1: %2</source>
        <translation>Lost the connection to serial port %1: %2</translation>
    </message>
    <message>
        <source>el equipo cerró la conexión</source>
        <translation>the host closed the connection</translation>
    </message>
    <message>
        <source>Se perdió la conexión con el codificador en %1: %2</source>
        <translation>Lost the connection to the encoder at %1: %2</translation>
    </message>
    <message>
        <source>Dispositivo conectado</source>
        <translation>Encoder connected</translation>
    </message>
    <message>
        <source>Error! Dispositivo desconectado!</source>
        <translation>Error! Encoder disconnected!</translation>
    </message>
    <message>
        <source>Inicializando dispositivo...</source>
        <translation>Initializing encoder...</translation>
    </message>
    <message>
        <source>el puerto %1 ya está en uso por otro programa</source>
        <translation>port %1 is already in use by another program</translation>
    </message>
    <message>
        <source>no hay permiso para usar el puerto %1</source>
        <translation>no permission to use port %1</translation>
    </message>
    <message>
        <source>la dirección no existe en este equipo</source>
        <translation>the address does not exist on this computer</translation>
    </message>
    <message>
        <source>No se puede recibir por red: %1.</source>
        <translation>Cannot receive over the network: %1.</translation>
    </message>
    <message>
        <source>El puerto para recibir por red debe ser un número entre 1 y 65535.</source>
        <translation>The port for receiving over the network must be a number from 1 to 65535.</translation>
    </message>
    <message>
        <source>No se reconoce «%1» como dirección de un equipo. Escriba direcciones como 192.168.1.20 o redes como 192.168.1.0/24, separadas por comas.</source>
        <translation>“%1” is not recognized as a host address. Enter addresses such as 192.168.1.20 or networks such as 192.168.1.0/24, separated by commas.</translation>
    </message>
    <message>
        <source>Indique qué equipos de la red pueden enviar el texto (por ejemplo 192.168.1.20), o desmarque «Aceptar también desde:».</source>
        <translation>Enter which hosts on the network may send the text (for example 192.168.1.20), or uncheck “Also accept from:”.</translation>
    </message>
    <message>
        <source>El texto de Vexa RDS está en modo Estático: el texto en reproducción solo se acepta en modo Dinámico.</source>
        <translation>Vexa RDS text is in Static mode: now-playing text is only accepted in Dynamic mode.</translation>
    </message>
    <message>
        <source>Vexa RDS no está conectado al codificador: el texto no saldría al aire. Conéctelo con «Conectar».</source>
        <translation>Vexa RDS is not connected to the encoder: the text would not go on the air. Connect it with “Connect”.</translation>
    </message>
    <message>
        <source>Último texto: %1 (a las %2, de %3).</source>
        <translation>Last text: %1 (at %2, from %3).</translation>
    </message>
    <message>
        <source>la orden --now-playing</source>
        <translation>the --now-playing command</translation>
    </message>
    <message>
        <source>No se puede recibir por red: el puerto %1 no es válido (1 a 65535).</source>
        <translation>Cannot receive over the network: port %1 is not valid (1 to 65535).</translation>
    </message>
    <message>
        <source>Escuchando en el puerto %1 (TCP y UDP), %2.</source>
        <translation>Listening on port %1 (TCP and UDP), %2.</translation>
    </message>
    <message>
        <source>de este equipo y de los indicados</source>
        <translation>from this computer and the hosts listed</translation>
    </message>
    <message>
        <source>solo de este equipo</source>
        <translation>from this computer only</translation>
    </message>
    <message>
        <source>PS / RT por defecto:</source>
        <translation>Default PS / RT:</translation>
    </message>
    <message>
        <source>Escribiendo valores...</source>
        <translation>Writing values...</translation>
    </message>
    <message>
        <source>Leyendo valores...</source>
        <translation>Reading values...</translation>
    </message>
    <message>
        <source>No se pudo crear la entrada de inicio de sesión «%1» (%2).</source>
        <translation>Could not create the login start entry “%1” (%2).</translation>
    </message>
    <message>
        <source>No se pudo quitar la entrada de inicio de sesión «%1» (%2).</source>
        <translation>Could not remove the login start entry “%1” (%2).</translation>
    </message>
    <message>
        <source>Configuración</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Conexión:</source>
        <translation>Connection:</translation>
    </message>
    <message>
        <source>Puerto serie</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>Actualizar</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Restaurar valores predeterminados</source>
        <translation>Restore defaults</translation>
    </message>
    <message>
        <source>Red (TCP)</source>
        <translation>Network (TCP)</translation>
    </message>
    <message>
        <source>192.168.1.50, [fe80::1] o rds.emisora.lan</source>
        <translation>192.168.1.50, [fe80::1] or rds.station.lan</translation>
    </message>
    <message>
        <source>Reconectar automáticamente si se pierde el dispositivo</source>
        <translation>Reconnect automatically if the encoder is lost</translation>
    </message>
    <message>
        <source>Iniciar al abrir la sesión</source>
        <translation>Start at login</translation>
    </message>
    <message>
        <source>Dirección no válida: %1.</source>
        <translation>Invalid address: %1.</translation>
    </message>
    <message>
        <source>Puerto no válido: %1.</source>
        <translation>Invalid port: %1.</translation>
    </message>
    <message>
        <source>No se puede guardar la configuración en «%1» (%2). El programa sigue funcionando, pero los cambios se perderán al cerrarlo.</source>
        <translation>Cannot save the settings to “%1” (%2). The program keeps running, but changes will be lost when it is closed.</translation>
    </message>
    <message>
        <source>No se guardó la configuración: el archivo "%1" ocuparía %2 MB, más de los %3 MB que el programa puede volver a leer. Se conserva el archivo anterior; los cambios valen hasta que se cierre el programa.</source>
        <translation>Settings not saved: the file "%1" would take %2 MB, more than the %3 MB the program can read back. The previous file is kept; the changes hold until the program is closed.</translation>
    </message>
    <message>
        <source>El campo PI debe tener de 1 a 4 dígitos hexadecimales (0 a 9, A a F), por lo que la configuración no puede ser guardada.</source>
        <translation>The PI field must have 1 to 4 hexadecimal digits (0 to 9, A to F), so the settings cannot be saved.</translation>
    </message>
    <message>
        <source>archivo</source>
        <translation>file</translation>
    </message>
    <message>
        <source>texto</source>
        <translation>text</translation>
    </message>
    <message>
        <source>no empieza por tcp://</source>
        <translation>does not start with tcp://</translation>
    </message>
    <message>
        <source>Se perdió la conexión con el dispositivo RDS. Se reconectará en cuanto vuelva.</source>
        <translation>Lost the connection to the RDS encoder. It will reconnect as soon as the encoder is back.</translation>
    </message>
    <message>
        <source>El dispositivo RDS ha vuelto: conexión restablecida.</source>
        <translation>The RDS encoder is back: connection restored.</translation>
    </message>
    <message>
        <source>Dispositivo desconectado. Esperando a que vuelva...</source>
        <translation>Encoder disconnected. Waiting for it to come back...</translation>
    </message>
    <message>
        <source>La aplicación continuará ejecutándose en modo oculto. Haga doble clic en el icono del área de notificaciones para restaurarla.</source>
        <translation>Vexa RDS keeps running in the background. Double-click its icon in the notification area to bring the window back.</translation>
    </message>
    <message>
        <source>El puerto serie no está abierto.</source>
        <translation>The serial port is not open.</translation>
    </message>
    <message>
        <source>el nombre es demasiado largo</source>
        <translation>the name is too long</translation>
    </message>
    <message>
        <source>el nombre es demasiado largo: tiene %1 caracteres, más de los que el sistema admite</source>
        <translation>the name is too long: it has %1 characters, more than the system accepts</translation>
    </message>
    <message>
        <source>no hay permiso para usarlo. Normalmente el dispositivo pertenece al grupo dialout: este usuario debe pertenecer a ese grupo (sudo usermod -aG dialout $USER) y volver a iniciar la sesión</source>
        <translation>permission denied. Serial devices normally belong to the dialout group: this user must join that group (sudo usermod -aG dialout $USER) and log in again</translation>
    </message>
    <message>
        <source>no hay permiso para usarlo. Normalmente el dispositivo pertenece al grupo dialout: el usuario %1 debe pertenecer a ese grupo (sudo usermod -aG dialout %1) y volver a iniciar la sesión</source>
        <translation>permission denied. Serial devices normally belong to the dialout group: user %1 must join that group (sudo usermod -aG dialout %1) and log in again</translation>
    </message>
    <message>
        <source>no hay permiso para usarlo. El dispositivo %1 pertenece al grupo %2: este usuario debe pertenecer a ese grupo (sudo usermod -aG %2 $USER) y volver a iniciar la sesión</source>
        <translation>permission denied. The device %1 belongs to the %2 group: this user must join that group (sudo usermod -aG %2 $USER) and log in again</translation>
    </message>
    <message>
        <source>no hay permiso para usarlo. El dispositivo %1 pertenece al grupo %2: el usuario %3 debe pertenecer a ese grupo (sudo usermod -aG %2 %3) y volver a iniciar la sesión</source>
        <translation>permission denied. The device %1 belongs to the %2 group: user %3 must join that group (sudo usermod -aG %2 %3) and log in again</translation>
    </message>
    <message>
        <source>no hay permiso para usarlo. El dispositivo %1 no es accesible para los usuarios: ningún grupo de usuarios puede leerlo y escribirlo. Una regla de udev puede dar acceso al grupo dialout, por ejemplo esta línea en /etc/udev/rules.d/60-vexa-rds.rules: %2 (después, sudo udevadm trigger; el usuario %3 debe pertenecer a ese grupo: sudo usermod -aG dialout %3, y volver a iniciar la sesión)</source>
        <translation>permission denied. The device %1 is not accessible to users: no group of users may read and write it. A udev rule can give the dialout group access, for example this line in /etc/udev/rules.d/60-vexa-rds.rules: %2 (then sudo udevadm trigger; user %3 must join that group: sudo usermod -aG dialout %3, and log in again)</translation>
    </message>
    <message>
        <source>faltan el equipo y el puerto (tcp://EQUIPO:PUERTO)</source>
        <translation>host and port missing (tcp://HOST:PORT)</translation>
    </message>
    <message>
        <source>falta el corchete de cierre de la dirección IPv6</source>
        <translation>the IPv6 address lacks its closing bracket</translation>
    </message>
    <message>
        <source>falta el puerto (tcp://EQUIPO:PUERTO)</source>
        <translation>port missing (tcp://HOST:PORT)</translation>
    </message>
    <message>
        <source>tras la dirección IPv6 entre corchetes debe venir :PUERTO</source>
        <translation>the IPv6 address in brackets must be followed by :PORT</translation>
    </message>
    <message>
        <source>una dirección IPv6 va entre corchetes (tcp://[::1]:PUERTO)</source>
        <translation>an IPv6 address goes in brackets (tcp://[::1]:PORT)</translation>
    </message>
    <message>
        <source>falta el equipo (tcp://EQUIPO:PUERTO)</source>
        <translation>host missing (tcp://HOST:PORT)</translation>
    </message>
    <message>
        <source>el nombre del equipo es demasiado largo</source>
        <translation>the host name is too long</translation>
    </message>
    <message>
        <source>el nombre del equipo tiene caracteres no válidos</source>
        <translation>the host name has invalid characters</translation>
    </message>
    <message>
        <source>el puerto debe ser un número de 1 a 65535</source>
        <translation>the port must be a number from 1 to 65535</translation>
    </message>
    <message>
        <source>no se ha indicado ningún puerto</source>
        <translation>no port has been given</translation>
    </message>
    <message>
        <source>Archivos de text (*.txt);;Todos los archivos (*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>n.º de serie</source>
        <translation>serial no.</translation>
    </message>
    <message>
        <source>nombre estable de</source>
        <translation>stable name of</translation>
    </message>
    <message>
        <source>Bits por segundo:</source>
        <translation>Bits per second:</translation>
    </message>
    <message>
        <source>Bits de datos:</source>
        <translation>Data bits:</translation>
    </message>
    <message>
        <source>Paridad:</source>
        <translation>Parity:</translation>
    </message>
    <message>
        <source>Bits de parada:</source>
        <translation>Stop bits:</translation>
    </message>
    <message>
        <source>Control de flujo:</source>
        <translation>Flow control:</translation>
    </message>
    <message>
        <source>Host:</source>
        <translation>Host:</translation>
    </message>
    <message>
        <source>Puerto TCP:</source>
        <translation>TCP port:</translation>
    </message>
    <message>
        <source>No utilizar</source>
        <translation>Not used</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Estéreo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>Música</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>Conversación</source>
        <translation>Speech</translation>
    </message>
    <message>
        <source>Desconocido</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Noticias</source>
        <translation>News</translation>
    </message>
    <message>
        <source>Información</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Deportes</source>
        <translation>Sports</translation>
    </message>
    <message>
        <source>Charlas / Entrevistas</source>
        <translation>Talk</translation>
    </message>
    <message>
        <source>Rock</source>
        <translation>Rock</translation>
    </message>
    <message>
        <source>Rock clásico</source>
        <translation>Classic Rock</translation>
    </message>
    <message>
        <source>Éxitos para adultos</source>
        <translation>Adult Hits</translation>
    </message>
    <message>
        <source>Rock lento</source>
        <translation>Soft Rock</translation>
    </message>
    <message>
        <source>Top 40</source>
        <translation>Top 40</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Country</translation>
    </message>
    <message>
        <source>Oldies</source>
        <translation>Oldies</translation>
    </message>
    <message>
        <source>Soft</source>
        <translation>Soft</translation>
    </message>
    <message>
        <source>Nostalgia</source>
        <translation>Nostalgia</translation>
    </message>
    <message>
        <source>Jazz</source>
        <translation>Jazz</translation>
    </message>
    <message>
        <source>Música clásica</source>
        <translation>Classical</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Rhythm and Blues</translation>
    </message>
    <message>
        <source>Blues lento</source>
        <translation>Soft Rhythm and Blues</translation>
    </message>
    <message>
        <source>Idioma</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Música religiosa</source>
        <translation>Religious Music</translation>
    </message>
    <message>
        <source>Charla religiosa</source>
        <translation>Religious Talk</translation>
    </message>
    <message>
        <source>Personalidad</source>
        <translation>Personality</translation>
    </message>
    <message>
        <source>Información pública</source>
        <translation>Public</translation>
    </message>
    <message>
        <source>Universidad</source>
        <translation>College</translation>
    </message>
    <message>
        <source>Charlas en Español</source>
        <translation>Spanish Talk</translation>
    </message>
    <message>
        <source>Música en Español</source>
        <translation>Spanish Music</translation>
    </message>
    <message>
        <source>Hip hop</source>
        <translation>Hip Hop</translation>
    </message>
    <message>
        <source>Sin asignar</source>
        <translation>Unassigned</translation>
    </message>
    <message>
        <source>Clima</source>
        <translation>Weather</translation>
    </message>
    <message>
        <source>Prueba de alarma / emergencia</source>
        <translation>Emergency Test</translation>
    </message>
    <message>
        <source>Alarma / Emergencia</source>
        <translation>Emergency</translation>
    </message>
    <message>
        <source>%1
Control de codificadores RDS

Vexa Broadcast

soporte@vexa-rds.example

v[VERSION]</source>
        <translation>%1
RDS encoder control

Vexa Broadcast

soporte@vexa-rds.example

v[VERSION]</translation>
    </message>
    <message>
        <source>Hay valores que no se pudieron leer del dispositivo (marcados en su pestaña)</source>
        <translation>Some values could not be read from the device (marked on their tab)</translation>
    </message>
    <message>
        <source>No se pudo leer del dispositivo: se muestra el valor anterior, que «Aceptar» no envía si no lo cambia.</source>
        <translation>Could not be read from the device: the previous value is shown, and “OK” does not send it unless you change it.</translation>
    </message>
    <message>
        <source>Programas:</source>
        <translation>Programmes:</translation>
    </message>
    <message>
        <source>ninguno: rigen los valores de las otras pestañas.</source>
        <translation>none: the other tabs' values apply.</translation>
    </message>
    <message>
        <source>Ahora: %1, hasta las %2</source>
        <translation>Now: %1, until %2</translation>
    </message>
    <message>
        <source>Ahora: ningún programa; rigen los valores de las otras pestañas.</source>
        <translation>Now: no programme; the other tabs' values apply.</translation>
    </message>
    <message>
        <source>Próximos cambios:</source>
        <translation>Next changes:</translation>
    </message>
    <message>
        <source>Mensajes:</source>
        <translation>Messages:</translation>
    </message>
    <message>
        <source>ninguno.</source>
        <translation>none.</translation>
    </message>
    <message>
        <source>activado</source>
        <translation>on</translation>
    </message>
    <message>
        <source>desactivado</source>
        <translation>off</translation>
    </message>
    <message>
        <source>RT fijo: el RT muestra el texto principal.</source>
        <translation>Fixed RT: the RT shows the main text.</translation>
    </message>
    <message>
        <source>El RT sigue al mensaje que se muestra.</source>
        <translation>The RT follows the message shown.</translation>
    </message>
    <message>
        <source>Programación de %1 (ahora: %2 %3)</source>
        <translation>Schedule of %1 (now: %2 %3)</translation>
    </message>
    <message>
        <source>El mensaje</source>
        <translation>The message</translation>
    </message>
    <message>
        <source>El nombre</source>
        <translation>The name</translation>
    </message>
    <message>
        <source>El PS</source>
        <translation>The PS</translation>
    </message>
    <message>
        <source>El RT</source>
        <translation>The RT</translation>
    </message>
    <message>
        <source>El texto principal</source>
        <translation>The main text</translation>
    </message>
    <message>
        <source>Escriba el texto del mensaje.</source>
        <translation>Type the text of the message.</translation>
    </message>
    <message>
        <source>Escriba el nombre del programa.</source>
        <translation>Type the name of the programme.</translation>
    </message>
    <message>
        <source>%1 está vacío.</source>
        <translation>%1 is empty.</translation>
    </message>
    <message>
        <source>sí</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <source>todos los días</source>
        <translation>every day</translation>
    </message>
    <message>
        <source>todo el día</source>
        <translation>all day</translation>
    </message>
    <message>
        <source>texto %1</source>
        <translation>text %1</translation>
    </message>
    <message>
        <source>cada pasada</source>
        <translation>every pass</translation>
    </message>
    <message>
        <source>cada %1 pasadas</source>
        <translation>every %1 passes</translation>
    </message>
    <message>
        <source>%1 tiene %2 caracteres; el máximo es %3.</source>
        <translation>%1 has %2 characters; at most %3 fit.</translation>
    </message>
    <message>
        <source>%1 no tiene ningún carácter que el codificador pueda mostrar (letras sin tilde, cifras, espacio y ' - . /): saldría en blanco.</source>
        <translation>%1 has no character the encoder can show (letters without accents, digits, space and ' - . /): it would go out blank.</translation>
    </message>
    <message>
        <source>%1 contiene «%2», que no es un campo conocido: use {nowplaying}, {time} o {date}.</source>
        <translation>%1 holds “%2”, which is not a known field: use {nowplaying}, {time} or {date}.</translation>
    </message>
    <message>
        <source>Elija al menos un día de la semana.</source>
        <translation>Choose at least one day of the week.</translation>
    </message>
    <message>
        <source>«%1» no es una hora válida: escriba HH:MM, de 00:00 a 23:59.</source>
        <translation>“%1” is not a valid time: type HH:MM, from 00:00 to 23:59.</translation>
    </message>
    <message>
        <source>El programa termina a la misma hora a la que empieza.</source>
        <translation>The programme ends at the time it starts.</translation>
    </message>
    <message>
        <source>El horario del mensaje termina antes de empezar.</source>
        <translation>The message's hours end before they start.</translation>
    </message>
    <message>
        <source>Indique las dos horas del horario del mensaje, o ninguna.</source>
        <translation>Give both times of the message's hours, or neither.</translation>
    </message>
    <message>
        <source>El mensaje sale cada 1 a 10 pasadas del texto principal.</source>
        <translation>A message goes out every 1 to 10 passes of the main text.</translation>
    </message>
    <message>
        <source>El PTY debe estar entre 0 y 31.</source>
        <translation>The PTY must lie between 0 and 31.</translation>
    </message>
    <message>
        <source>No se puede leer «%1».</source>
        <translation>Cannot read “%1”.</translation>
    </message>
    <message>
        <source>«%1» coincide con «%2» el %3 de %4 a %5: los programas no pueden solaparse.</source>
        <translation>“%1” overlaps “%2” on %3 from %4 to %5: programmes cannot overlap.</translation>
    </message>
    <message>
        <source>%1, fin de %2</source>
        <translation>%1, end of %2</translation>
    </message>
    <message>
        <source>Próximo cambio: %1</source>
        <translation>Next change: %1</translation>
    </message>
    <message>
        <source>RT fijo: el RT muestra el texto principal mientras salen los mensajes</source>
        <translation>Fixed RT: the RT shows the main text while the messages go out</translation>
    </message>
    <message>
        <source>Texto</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Cuándo</source>
        <translation>When</translation>
    </message>
    <message>
        <source>Activo</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Mensajes</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Añadir mensaje</source>
        <translation>Add a message</translation>
    </message>
    <message>
        <source>Modificar mensaje</source>
        <translation>Edit the message</translation>
    </message>
    <message>
        <source>Quitar mensaje</source>
        <translation>Remove the message</translation>
    </message>
    <message>
        <source>Subir mensaje</source>
        <translation>Move the message up</translation>
    </message>
    <message>
        <source>Bajar mensaje</source>
        <translation>Move the message down</translation>
    </message>
    <message>
        <source>Nombre</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Días</source>
        <translation>Days</translation>
    </message>
    <message>
        <source>Horario</source>
        <translation>Hours</translation>
    </message>
    <message>
        <source>Cambia</source>
        <translation>Sets</translation>
    </message>
    <message>
        <source>Programas</source>
        <translation>Programmes</translation>
    </message>
    <message>
        <source>Añadir programa</source>
        <translation>Add a programme</translation>
    </message>
    <message>
        <source>Modificar programa</source>
        <translation>Edit the programme</translation>
    </message>
    <message>
        <source>Quitar programa</source>
        <translation>Remove the programme</translation>
    </message>
    <message>
        <source>Subir programa</source>
        <translation>Move the programme up</translation>
    </message>
    <message>
        <source>Bajar programa</source>
        <translation>Move the programme down</translation>
    </message>
    <message>
        <source>Sin programas: rigen los valores de las otras pestañas.</source>
        <translation>No programmes: the other tabs' values apply.</translation>
    </message>
    <message>
        <source>¿Desea guardar la programación?</source>
        <translation>Do you want to save the schedule?</translation>
    </message>
    <message>
        <source>Mensaje</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Campos que se rellenan al salir el mensaje: {nowplaying} (lo que suena), {time} (la hora) y {date} (la fecha)</source>
        <translation>Fields filled in when the message goes out: {nowplaying} (what is playing), {time} (the time) and {date} (the date)</translation>
    </message>
    <message>
        <source>pasadas del texto principal</source>
        <translation>passes of the main text</translation>
    </message>
    <message>
        <source>Cada:</source>
        <translation>Every:</translation>
    </message>
    <message>
        <source>Días:</source>
        <translation>Days:</translation>
    </message>
    <message>
        <source>Solo de</source>
        <translation>Only from</translation>
    </message>
    <message>
        <source>Desde</source>
        <translation>From</translation>
    </message>
    <message>
        <source>Hasta</source>
        <translation>To</translation>
    </message>
    <message>
        <source>a</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Horario:</source>
        <translation>Hours:</translation>
    </message>
    <message>
        <source>Programa</source>
        <translation>Programme</translation>
    </message>
    <message>
        <source>(sin cambio)</source>
        <translation>(unchanged)</translation>
    </message>
    <message>
        <source>Nombre:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Una hora de fin anterior a la de inicio es del día siguiente; 24:00 es medianoche</source>
        <translation>An end before the start falls on the next day; 24:00 is midnight</translation>
    </message>
    <message>
        <source>El PS en modo Estático (el nombre del programa)</source>
        <translation>The PS in static mode (the programme's name)</translation>
    </message>
    <message>
        <source>El texto principal en modo Dinámico mientras dura el programa; admite {nowplaying}, {time} y {date}</source>
        <translation>The main text in dynamic mode while the programme runs; {nowplaying}, {time} and {date} are filled in</translation>
    </message>
    <message>
        <source>Texto principal:</source>
        <translation>Main text:</translation>
    </message>
    <message>
        <source>Programa: %1, hasta las %2</source>
        <translation>Programme: %1, until %2</translation>
    </message>
    <message>
        <source>Programación</source>
        <translation>Schedule</translation>
    </message>
    <message>
        <source>Muestra los mensajes y la programación de este archivo de configuración, el programa en el aire y los próximos cambios, y termina.</source>
        <translation>Prints the messages and the schedule of this settings file, the programme on the air and the next changes, and exits.</translation>
    </message>
    <message>
        <source>lunes</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>martes</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>miércoles</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>jueves</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>viernes</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>sábado</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>domingo</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>lun</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>mar</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>mié</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>jue</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>vie</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>sáb</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>dom</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>Hora del día, HH:MM</source>
        <translation>Time of day, HH:MM</translation>
    </message>
    <message>
        <source>Los mensajes salen en modo Dinámico, entre pasadas del texto principal, con su mismo modo de desplazamiento y segundos por bloque</source>
        <translation>Messages go out in dynamic mode, between passes of the main text, with its scroll mode and seconds per block</translation>
    </message>
    <message>
        <source>Fuera de todo programa rigen los valores de las otras pestañas</source>
        <translation>Outside every programme the other tabs' values apply</translation>
    </message>
    <message>
        <source>Muestra el estado de la copia en marcha (enlace, PS y RT en el codificador, el bloque en el aire) y termina: 0 conectado y el codificador responde, 1 esperando al dispositivo o sin respuesta, 2 detenido, 3 no hay copia en marcha.</source>
        <translation>Shows the state of the running copy (link, PS and RT on the encoder, the block on the air) and exits: 0 connected and the encoder answers, 1 waiting for the device or no answer, 2 stopped, 3 no copy running.</translation>
    </message>
    <message>
        <source>Con --status: el estado en JSON, como lo da la API web.</source>
        <translation>With --status: the state as JSON, as the web API gives it.</translation>
    </message>
    <message>
        <source>Lee una contraseña de la entrada estándar (sin mostrarla en un terminal) y guarda su resumen para la página web en el archivo de configuración; la copia en marcha la usa enseguida.</source>
        <translation>Reads a password from standard input (not shown on a terminal) and stores its hash for the web page in the settings file; the running copy uses it at once.</translation>
    </message>
    <message>
        <source>«--json» va con «--status».</source>
        <translation>“--json” goes with “--status”.</translation>
    </message>
    <message>
        <source>«--now-playing», «--status» y «--set-web-password» no van juntos.</source>
        <translation>“--now-playing”, “--status” and “--set-web-password” do not go together.</translation>
    </message>
    <message>
        <source>no se puede usar el canal local con Vexa RDS: %1; no se entregó el texto.</source>
        <translation>the local channel to Vexa RDS cannot be used: %1; the text was not delivered.</translation>
    </message>
    <message>
        <source>no hay carpeta para el canal local</source>
        <translation>there is no folder for the local channel</translation>
    </message>
    <message>
        <source>Vexa RDS: conectado a %1; el codificador responde.</source>
        <translation>Vexa RDS: connected to %1; the encoder answers.</translation>
    </message>
    <message>
        <source>Vexa RDS: esperando a que vuelva el dispositivo %1.</source>
        <translation>Vexa RDS: waiting for the device %1 to come back.</translation>
    </message>
    <message>
        <source>Vexa RDS: conectado a %1, pero el codificador no responde.</source>
        <translation>Vexa RDS: connected to %1, but the encoder does not answer.</translation>
    </message>
    <message>
        <source>Vexa RDS: detenido (Sistema detenido).</source>
        <translation>Vexa RDS: stopped (System stopped).</translation>
    </message>
    <message>
        <source>Vexa RDS: estado desconocido.</source>
        <translation>Vexa RDS: state unknown.</translation>
    </message>
    <message>
        <source>PS en el codificador: %1</source>
        <translation>PS on the encoder: %1</translation>
    </message>
    <message>
        <source>RT en el codificador: %1</source>
        <translation>RT on the encoder: %1</translation>
    </message>
    <message>
        <source>Modo dinámico, bloque en el aire: %1</source>
        <translation>Dynamic mode, block on the air: %1</translation>
    </message>
    <message>
        <source>Vexa RDS no está en ejecución.</source>
        <translation>Vexa RDS is not running.</translation>
    </message>
    <message>
        <source>Vexa RDS no respondió.</source>
        <translation>Vexa RDS did not answer.</translation>
    </message>
    <message>
        <source>no se puede usar el canal local con Vexa RDS: %1.</source>
        <translation>the local channel to Vexa RDS cannot be used: %1.</translation>
    </message>
    <message>
        <source>Contraseña nueva para la página web: </source>
        <translation>New password for the web page: </translation>
    </message>
    <message>
        <source>Repítala: </source>
        <translation>Repeat it: </translation>
    </message>
    <message>
        <source>no llegó ninguna contraseña por la entrada estándar; no se cambió nada.</source>
        <translation>no password came on standard input; nothing was changed.</translation>
    </message>
    <message>
        <source>la contraseña es demasiado larga (más de %1 bytes); no se cambió nada.</source>
        <translation>the password is too long (more than %1 bytes); nothing was changed.</translation>
    </message>
    <message>
        <source>las dos contraseñas no coinciden; no se cambió nada.</source>
        <translation>the two passwords differ; nothing was changed.</translation>
    </message>
    <message>
        <source>no se pudo calcular el resumen de la contraseña (falta memoria).</source>
        <translation>the password's hash could not be computed (out of memory).</translation>
    </message>
    <message>
        <source>Contraseña de la página web guardada en «%1»; la copia en marcha ya la usa.</source>
        <translation>Web page password stored in “%1”; the running copy uses it already.</translation>
    </message>
    <message>
        <source>Vexa RDS está en marcha pero no respondió; no se cambió nada.</source>
        <translation>Vexa RDS is running but did not answer; nothing was changed.</translation>
    </message>
    <message>
        <source>no se puede guardar la contraseña en «%1»: %2</source>
        <translation>the password cannot be stored in “%1”: %2</translation>
    </message>
    <message>
        <source>Contraseña de la página web guardada en «%1».</source>
        <translation>Web page password stored in “%1”.</translation>
    </message>
    <message>
        <source>La página web está desactivada: actívela en Configuración o con Enabled=1 en la sección [Web].</source>
        <translation>The web page is off: turn it on in Settings or with Enabled=1 in the [Web] section.</translation>
    </message>
    <message>
        <source>la contraseña no se pudo tomar.</source>
        <translation>the password could not be taken.</translation>
    </message>
    <message>
        <source>No se puede iniciar Vexa RDS: %1. Los demás usuarios no deben poder escribir en la carpeta del bloqueo y del canal local; defina XDG_RUNTIME_DIR con una carpeta propia (modo 0700).</source>
        <translation>Vexa RDS cannot start: %1. Other users must not be able to write in the folder of the lock and the local channel; set XDG_RUNTIME_DIR to a folder of your own (mode 0700).</translation>
    </message>
    <message>
        <source>No se puede iniciar Vexa RDS: otra copia (proceso %1) tiene el bloqueo de este archivo de configuración y no responde. Ciérrela, o, si ya no está en marcha, borre %2 y vuelva a iniciar.</source>
        <translation>Vexa RDS cannot start: another copy (process %1) holds the lock of this settings file and does not answer. Close it or, if it is no longer running, delete %2 and start again.</translation>
    </message>
    <message>
        <source>No se puede iniciar Vexa RDS: el bloqueo de este archivo de configuración está tomado y nadie responde. Si no hay otra copia en marcha, borre %1 y vuelva a iniciar.</source>
        <translation>Vexa RDS cannot start: the lock of this settings file is taken and nobody answers. If no other copy is running, delete %1 and start again.</translation>
    </message>
    <message>
        <source>«%1» abre la entrada a cualquier equipo que alcance el puerto: cualquiera podrá poner texto al aire. Escriba solo los equipos que envían el texto, por ejemplo 192.168.1.20.</source>
        <translation>“%1” opens the input to every computer that reaches the port: anyone will be able to put text on the air. List only the computers that send the text, for example 192.168.1.20.</translation>
    </message>
    <message>
        <source>Guardar cada bloque en la memoria del codificador</source>
        <translation>Save every block in the encoder's memory</translation>
    </message>
    <message>
        <source>Marcado, el codificador guarda en su memoria cada bloque que se envía, y lo muestra tras un corte de energía. Desmarcado, solo guarda lo que se escribe con «Aceptar»: para codificadores cuya memoria admite un número limitado de escrituras</source>
        <translation>Checked, the encoder saves every block sent in its memory, and shows it after a power cut. Unchecked, it saves only what is written with “OK”: for encoders whose memory takes a limited number of writes</translation>
    </message>
    <message>
        <source>la página web (%1)</source>
        <translation>the web page (%1)</translation>
    </message>
    <message>
        <source>no se puede usar la carpeta «%1» (%2)</source>
        <translation>the folder “%1” cannot be used (%2)</translation>
    </message>
    <message>
        <source>«%1» no es una carpeta</source>
        <translation>“%1” is not a folder</translation>
    </message>
    <message>
        <source>la carpeta «%1» pertenece a otro usuario</source>
        <translation>the folder “%1” belongs to another user</translation>
    </message>
    <message>
        <source>otros usuarios pueden escribir en la carpeta «%1»</source>
        <translation>other users can write in the folder “%1”</translation>
    </message>
    <message>
        <source>no se puede crear la carpeta «%1» (%2)</source>
        <translation>the folder “%1” cannot be created (%2)</translation>
    </message>
    <message>
        <source>El operador está editando en la ventana (pulsó «Editar»); los cambios desde la página web se rechazan hasta que acepte o cancele.</source>
        <translation>The operator is editing in the window (pressed “Edit”); changes from the web page are refused until they accept or cancel.</translation>
    </message>
    <message>
        <source>El programa está ocupado con el dispositivo; pruebe de nuevo.</source>
        <translation>The program is busy with the device; try again.</translation>
    </message>
    <message>
        <source>el resumen de la contraseña no es válido.</source>
        <translation>the password's hash is not valid.</translation>
    </message>
    <message>
        <source>la copia en marcha ya usa la contraseña nueva, pero no pudo guardarla en el archivo de configuración.</source>
        <translation>the running copy uses the new password already, but could not store it in the settings file.</translation>
    </message>
    <message>
        <source>Esta dirección no tiene permiso para usar la página.</source>
        <translation>This address may not use the page.</translation>
    </message>
    <message>
        <source>Demasiadas conexiones a la vez; pruebe en unos segundos.</source>
        <translation>Too many connections at once; try again in a few seconds.</translation>
    </message>
    <message>
        <source>La cabecera de la petición es demasiado grande (más de 16 KiB).</source>
        <translation>The request's header is too large (over 16 KiB).</translation>
    </message>
    <message>
        <source>El cuerpo de la petición es demasiado grande (más de 64 KiB).</source>
        <translation>The request's body is too large (over 64 KiB).</translation>
    </message>
    <message>
        <source>La petición no llegó completa en 10 s.</source>
        <translation>The request did not arrive whole within 10 s.</translation>
    </message>
    <message>
        <source> Sin contraseña solo escucha en este equipo: póngala en Configuración o con «vexa-rds --set-web-password».</source>
        <translation> Without a password it listens on this computer only: set one in Settings or with “vexa-rds --set-web-password”.</translation>
    </message>
    <message>
        <source>Demasiados intentos fallidos desde esta dirección; espere %1 s.</source>
        <translation>Too many failed attempts from this address; wait %1 s.</translation>
    </message>
    <message>
        <source>El cuerpo debe ser un objeto JSON.</source>
        <translation>The body must be a JSON object.</translation>
    </message>
    <message>
        <source>El cuerpo no es JSON válido: %1.</source>
        <translation>The body is not valid JSON: %1.</translation>
    </message>
    <message>
        <source>Falta el código de seguridad de la sesión (cabecera X-CSRF-Token); vuelva a cargar la página.</source>
        <translation>The session's security code is missing (X-CSRF-Token header); reload the page.</translation>
    </message>
    <message>
        <source>Hay demasiados inicios de sesión a la vez; pruebe en unos segundos.</source>
        <translation>Too many logins at once; try again in a few seconds.</translation>
    </message>
    <message>
        <source>Inicie sesión, o use autenticación HTTP Basic.</source>
        <translation>Sign in, or use HTTP Basic authentication.</translation>
    </message>
    <message>
        <source>Inicie sesión.</source>
        <translation>Sign in.</translation>
    </message>
    <message>
        <source>La sesión terminó; inicie sesión de nuevo.</source>
        <translation>The session has ended; sign in again.</translation>
    </message>
    <message>
        <source>Método no permitido.</source>
        <translation>Method not allowed.</translation>
    </message>
    <message>
        <source>No existe «%1».</source>
        <translation>There is no “%1”.</translation>
    </message>
    <message>
        <source>Página web detenida: %1.</source>
        <translation>Web page stopped: %1.</translation>
    </message>
    <message>
        <source>Página web en %1</source>
        <translation>Web page at %1</translation>
    </message>
    <message>
        <source>Página web: no se puede escuchar en %1, puerto %2 (%3); se reintenta cada 10 s.</source>
        <translation>Web page: cannot listen on %1, port %2 (%3); trying again every 10 s.</translation>
    </message>
    <message>
        <source>Página web: «%1» no es una dirección válida.</source>
        <translation>Web page: “%1” is not a valid address.</translation>
    </message>
    <message>
        <source>Sin contraseña la página solo se usa con la dirección 127.0.0.1 o localhost.</source>
        <translation>Without a password the page is used only at the address 127.0.0.1 or localhost.</translation>
    </message>
    <message>
        <source>Usuario o contraseña incorrectos.</source>
        <translation>Wrong user or password.</translation>
    </message>
    <message>
        <source>el puerto %1 no es válido</source>
        <translation>the port %1 is not valid</translation>
    </message>
    <message>
        <source>no se puede leer el certificado «%1» (%2)</source>
        <translation>the certificate “%1” cannot be read (%2)</translation>
    </message>
    <message>
        <source>no se puede leer la clave «%1» (%2)</source>
        <translation>the key “%1” cannot be read (%2)</translation>
    </message>
    <message>
        <source>para HTTPS hacen falta el certificado y la clave</source>
        <translation>HTTPS needs both the certificate and the key</translation>
    </message>
    <message>
        <source>«%1» no es un certificado PEM</source>
        <translation>“%1” is not a PEM certificate</translation>
    </message>
    <message>
        <source>«%1» no es una clave privada PEM sin contraseña</source>
        <translation>“%1” is not a PEM private key without a passphrase</translation>
    </message>
    <message>
        <source>«%1» debe ser true o false.</source>
        <translation>“%1” must be true or false.</translation>
    </message>
    <message>
        <source>«%1» debe ser un número entero.</source>
        <translation>“%1” must be a whole number.</translation>
    </message>
    <message>
        <source>«%1» debe ser un texto.</source>
        <translation>“%1” must be a text.</translation>
    </message>
    <message>
        <source>«%1» debe ser una lista de frecuencias en MHz.</source>
        <translation>“%1” must be a list of frequencies in MHz.</translation>
    </message>
    <message>
        <source>«%1» no es un campo conocido.</source>
        <translation>“%1” is not a known field.</translation>
    </message>
    <message>
        <source>«mode» debe ser "static" o "dynamic".</source>
        <translation>“mode” must be "static" or "dynamic".</translation>
    </message>
    <message>
        <source>«scroll» debe ser "blocks", "words" o "chars".</source>
        <translation>“scroll” must be "blocks", "words" or "chars".</translation>
    </message>
    <message>
        <source>La frecuencia %1 no es válida: use 0 (sin usar) o de 87.6 a 107.9 MHz en pasos de 0.1.</source>
        <translation>The frequency %1 is not valid: use 0 (not used) or 87.6 to 107.9 MHz in steps of 0.1.</translation>
    </message>
    <message>
        <source>«%1» admite como máximo %2 caracteres; tiene %3.</source>
        <translation>“%1” takes at most %2 characters; it has %3.</translation>
    </message>
    <message>
        <source>«%1» debe ser un número entero entre %2 y %3.</source>
        <translation>“%1” must be a whole number from %2 to %3.</translation>
    </message>
    <message>
        <source>«af» admite como máximo %1 frecuencias; tiene %2.</source>
        <translation>“af” takes at most %1 frequencies; it has %2.</translation>
    </message>
    <message>
        <source>Iniciar sesión</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>Usuario:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>Contraseña:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Entrar</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>Cerrar sesión</source>
        <translation>Sign out</translation>
    </message>
    <message>
        <source>Sesión de %1</source>
        <translation>Signed in as %1</translation>
    </message>
    <message>
        <source>Sin contraseña: solo desde este equipo</source>
        <translation>No password: this computer only</translation>
    </message>
    <message>
        <source>Enlace</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Conectado</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>Esperando al dispositivo</source>
        <translation>Waiting for the device</translation>
    </message>
    <message>
        <source>Detenido</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>Desde:</source>
        <translation>Since:</translation>
    </message>
    <message>
        <source>El codificador responde</source>
        <translation>The encoder answers</translation>
    </message>
    <message>
        <source>El codificador no responde</source>
        <translation>The encoder does not answer</translation>
    </message>
    <message>
        <source>Último sondeo:</source>
        <translation>Last poll:</translation>
    </message>
    <message>
        <source>nunca</source>
        <translation>never</translation>
    </message>
    <message>
        <source>En el codificador</source>
        <translation>On the encoder</translation>
    </message>
    <message>
        <source>Lo último que se leyó del codificador.</source>
        <translation>As last read from the encoder.</translation>
    </message>
    <message>
        <source>Texto dinámico</source>
        <translation>Dynamic text</translation>
    </message>
    <message>
        <source>Origen:</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>escrito en la pestaña</source>
        <translation>typed on the tab</translation>
    </message>
    <message>
        <source>red</source>
        <translation>network</translation>
    </message>
    <message>
        <source>orden --now-playing</source>
        <translation>the --now-playing command</translation>
    </message>
    <message>
        <source>Próximo bloque:</source>
        <translation>Next block:</translation>
    </message>
    <message>
        <source>en %1 s</source>
        <translation>in %1 s</translation>
    </message>
    <message>
        <source>Modo estático: el codificador repite por sí solo el PS y el RT que tiene.</source>
        <translation>Static mode: the encoder repeats the PS and RT it holds by itself.</translation>
    </message>
    <message>
        <source>En reproducción</source>
        <translation>Now playing</translation>
    </message>
    <message>
        <source>Último texto:</source>
        <translation>Last text:</translation>
    </message>
    <message>
        <source>Decodifica el RDS de una grabación (o de la entrada estándar con «-»), sin ventana: una línea JSON por cada cambio de lo que mostraría un receptor y un resumen al final; termina con 0, o con 1 si no se decodificó nada. Necesita --format y --rate.</source>
        <translation>Decodes the RDS of a recording (or of standard input with “-”) without a window: one JSON line for each change of what a receiver would show, and a summary at the end; exits with 0, or with 1 when nothing was decoded. Needs --format and --rate.</translation>
    </message>
    <message>
        <source>Formato de la grabación de --decode: mpx-s16 (MPX, 16 bits con signo), mpx-f32 (MPX, coma flotante de 32 bits) o iq-u8 (I/Q de 8 bits sin signo, como los receptores RTL-SDR).</source>
        <translation>Format of the --decode recording: mpx-s16 (MPX, signed 16-bit), mpx-f32 (MPX, 32-bit float) or iq-u8 (unsigned 8-bit I/Q, as RTL-SDR receivers give it).</translation>
    </message>
    <message>
        <source>formato</source>
        <translation>format</translation>
    </message>
    <message>
        <source>Muestras por segundo de la grabación de --decode (171000, 192000, 228000; 1140000 para I/Q).</source>
        <translation>Samples per second of the --decode recording (171000, 192000, 228000; 1140000 for I/Q).</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>«--%1» se da una sola vez.</source>
        <translation>“--%1” may be given only once.</translation>
    </message>
    <message>
        <source>«--format» y «--rate» van con «--decode».</source>
        <translation>“--format” and “--rate” go with “--decode”.</translation>
    </message>
    <message>
        <source>«--decode» y «--now-playing» no van juntos.</source>
        <translation>“--decode” and “--now-playing” do not go together.</translation>
    </message>
    <message>
        <source>«--decode» necesita el nombre de un archivo, o «-».</source>
        <translation>“--decode” needs the name of a file, or “-”.</translation>
    </message>
    <message>
        <source>«--decode» necesita «--format» y «--rate».</source>
        <translation>“--decode” needs “--format” and “--rate”.</translation>
    </message>
    <message>
        <source>formato desconocido: «%1» (mpx-s16, mpx-f32 o iq-u8).</source>
        <translation>unknown format: “%1” (mpx-s16, mpx-f32 or iq-u8).</translation>
    </message>
    <message>
        <source>«--rate» necesita las muestras por segundo: «%1» no es un número.</source>
        <translation>“--rate” needs the samples per second: “%1” is not a number.</translation>
    </message>
    <message>
        <source>%1 muestras por segundo no sirven para %2: van de %3 a %4.</source>
        <translation>%1 samples per second do not suit %2: from %3 to %4.</translation>
    </message>
    <message>
        <source>«%1» es una carpeta, no una grabación.</source>
        <translation>“%1” is a folder, not a recording.</translation>
    </message>
    <message>
        <source>no se puede abrir «%1» (%2).</source>
        <translation>cannot open “%1” (%2).</translation>
    </message>
    <message>
        <source>error al leer «%1» (%2).</source>
        <translation>error reading “%1” (%2).</translation>
    </message>
    <message>
        <source>%1 distinto en el aire: %2</source>
        <translation>%1 different on the air: %2</translation>
    </message>
    <message>
        <source>%1 en el aire como se escribió</source>
        <translation>%1 on the air as written</translation>
    </message>
    <message>
        <source>%1 grupos/s, %2 de bloques con errores</source>
        <translation>%1 groups/s, %2 of blocks with errors</translation>
    </message>
    <message>
        <source>%1: %2 en lugar de %3</source>
        <translation>%1: %2 instead of %3</translation>
    </message>
    <message>
        <source>0, o un número de serie</source>
        <translation>0, or a serial number</translation>
    </message>
    <message>
        <source>Archivo</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Archivo:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>Arrancando...</source>
        <translation>Starting...</translation>
    </message>
    <message>
        <source>Bloques del texto dinámico que no salieron al aire: %1 (el último: %2)</source>
        <translation>Blocks of the dynamic text that never reached the air: %1 (the last: %2)</translation>
    </message>
    <message>
        <source>Comando en marcha: %1</source>
        <translation>Command running: %1</translation>
    </message>
    <message>
        <source>Comando que da el MPX</source>
        <translation>Command giving the MPX</translation>
    </message>
    <message>
        <source>Corrección (ppm):</source>
        <translation>Correction (ppm):</translation>
    </message>
    <message>
        <source>El comando %1; se reintenta en %2 s.</source>
        <translation>The command %1; trying again in %2 s.</translation>
    </message>
    <message>
        <source>El receptor USB %1 está ocupado o no se puede abrir (%2); se reintenta.</source>
        <translation>The USB receiver %1 is busy or cannot be opened (%2); trying again.</translation>
    </message>
    <message>
        <source>Elegir el archivo</source>
        <translation>Choose the file</translation>
    </message>
    <message>
        <source>En el aire</source>
        <translation>On air</translation>
    </message>
    <message>
        <source>En el aire:</source>
        <translation>On air:</translation>
    </message>
    <message>
        <source>En el aire: %1</source>
        <translation>On air: %1</translation>
    </message>
    <message>
        <source>En el aire: correcto</source>
        <translation>On air: as written</translation>
    </message>
    <message>
        <source>En el aire: escuchando...</source>
        <translation>On air: listening...</translation>
    </message>
    <message>
        <source>Errores de bloque en los últimos 10 minutos</source>
        <translation>Block errors in the last 10 minutes</translation>
    </message>
    <message>
        <source>Errores de bloque en los últimos 10 minutos:</source>
        <translation>Block errors in the last 10 minutes:</translation>
    </message>
    <message>
        <source>Escrito</source>
        <translation>Written</translation>
    </message>
    <message>
        <source>Escuchar la emisora y comparar lo que sale al aire con lo que se escribió en el codificador.</source>
        <translation>Listen to the station and compare what goes on the air with what was written to the encoder.</translation>
    </message>
    <message>
        <source>Esperando el receptor USB %1 (no está conectado).</source>
        <translation>Waiting for the USB receiver %1 (not plugged in).</translation>
    </message>
    <message>
        <source>Estado</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Estado:</source>
        <translation>State:</translation>
    </message>
    <message>
        <source>Falta el archivo.</source>
        <translation>The file is missing.</translation>
    </message>
    <message>
        <source>Falta el comando.</source>
        <translation>The command is missing.</translation>
    </message>
    <message>
        <source>Falta el receptor USB: su número (0 el primero) o su número de serie.</source>
        <translation>The USB receiver is missing: its number (0 the first) or its serial number.</translation>
    </message>
    <message>
        <source>Fin del archivo %1.</source>
        <translation>End of the file %1.</translation>
    </message>
    <message>
        <source>Formato:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>Frecuencia (MHz):</source>
        <translation>Frequency (MHz):</translation>
    </message>
    <message>
        <source>Fuente:</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>Ganancia (dB):</source>
        <translation>Gain (dB):</translation>
    </message>
    <message>
        <source>Ganancia automática</source>
        <translation>Automatic gain</translation>
    </message>
    <message>
        <source>Grabación de la emisora</source>
        <translation>Recording of the station</translation>
    </message>
    <message>
        <source>Hora:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>Enviado desde:</source>
        <translation>Sent from:</translation>
    </message>
    <message>
        <source>Texto en reproducción:</source>
        <translation>Now-playing text:</translation>
    </message>
    <message>
        <source>ARTISTA - TÍTULO</source>
        <translation>ARTIST - TITLE</translation>
    </message>
    <message>
        <source>El texto en reproducción solo se acepta en modo Dinámico.</source>
        <translation>Now-playing text is only accepted in Dynamic mode.</translation>
    </message>
    <message>
        <source>Caracteres por bloque:</source>
        <translation>Characters per block:</translation>
    </message>
    <message>
        <source>Aplicar</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Cambios guardados en el dispositivo.</source>
        <translation>Changes saved on the device.</translation>
    </message>
    <message>
        <source>Texto en reproducción entregado.</source>
        <translation>Now-playing text delivered.</translation>
    </message>
    <message>
        <source>El operador está editando en la ventana del programa: los cambios desde esta página se rechazan hasta que acepte o cancele.</source>
        <translation>The operator is editing in the program's window: changes from this page are refused until they accept or cancel.</translation>
    </message>
    <message>
        <source>Registro de depuración (últimas líneas)</source>
        <translation>Debug log (last lines)</translation>
    </message>
    <message>
        <source>Sucesos del enlace</source>
        <translation>Link events</translation>
    </message>
    <message>
        <source>Nada todavía.</source>
        <translation>Nothing yet.</translation>
    </message>
    <message>
        <source>Sin conexión con el programa; reintentando...</source>
        <translation>No connection to the program; retrying...</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>%1 de %2 caracteres</source>
        <translation>%1 of %2 characters</translation>
    </message>
    <message>
        <source>Página web y API activadas</source>
        <translation>Web page and API on</translation>
    </message>
    <message>
        <source>127.0.0.1: solo este equipo. 0.0.0.0 o :: : todas las direcciones del equipo (hace falta una contraseña).</source>
        <translation>127.0.0.1: this computer only. 0.0.0.0 or :: : every address of this computer (needs a password).</translation>
    </message>
    <message>
        <source>Dirección:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>Permitir desde:</source>
        <translation>Allow from:</translation>
    </message>
    <message>
        <source>192.168.1.0/24, 10.0.0.5</source>
        <translation>192.168.1.0/24, 10.0.0.5</translation>
    </message>
    <message>
        <source>Equipos o redes que pueden usar la página, además de este equipo; vacío: solo este equipo.</source>
        <translation>Computers or networks that may use the page, besides this computer; empty: this computer only.</translation>
    </message>
    <message>
        <source>Certificado:</source>
        <translation>Certificate:</translation>
    </message>
    <message>
        <source>Clave privada:</source>
        <translation>Private key:</translation>
    </message>
    <message>
        <source>Elegir certificado</source>
        <translation>Choose certificate</translation>
    </message>
    <message>
        <source>Elegir clave privada</source>
        <translation>Choose private key</translation>
    </message>
    <message>
        <source>Certificado (PEM)</source>
        <translation>Certificate (PEM)</translation>
    </message>
    <message>
        <source>Clave privada (PEM)</source>
        <translation>Private key (PEM)</translation>
    </message>
    <message>
        <source>(guardada; escriba otra para cambiarla)</source>
        <translation>(stored; type another to change it)</translation>
    </message>
    <message>
        <source>(ninguna)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>«%1» no es una dirección de este equipo como 127.0.0.1, 0.0.0.0 o ::.</source>
        <translation>“%1” is not an address of this computer such as 127.0.0.1, 0.0.0.0 or ::.</translation>
    </message>
    <message>
        <source>El puerto de la página web debe ser un número entre 1 y 65535.</source>
        <translation>The web page's port must be a number from 1 to 65535.</translation>
    </message>
    <message>
        <source>No se reconoce «%1» como dirección o red.</source>
        <translation>“%1” is not recognised as an address or a network.</translation>
    </message>
    <message>
        <source>Para HTTPS indique el certificado y la clave privada.</source>
        <translation>For HTTPS give both the certificate and the private key.</translation>
    </message>
    <message>
        <source>Con certificado la página va por HTTPS.</source>
        <translation>With a certificate the page uses HTTPS.</translation>
    </message>
    <message>
        <source>Sin certificado la página va por HTTP sin cifrar: úsela solo en una red de confianza. Fuera de este equipo hace falta una contraseña.</source>
        <translation>Without a certificate the page uses plain, unencrypted HTTP: use it only on a network you trust. Beyond this computer a password is needed.</translation>
    </message>
    <message>
        <source>Archivos PEM (*.pem *.crt *.key);;Todos (*)</source>
        <translation>PEM files (*.pem *.crt *.key);;All (*)</translation>
    </message>
    <message>
        <source>No se pudo calcular el resumen de la contraseña; se conserva la anterior.</source>
        <translation>The password's hash could not be computed; the previous one is kept.</translation>
    </message>
    <message>
        <source>Control remoto (web):</source>
        <translation>Remote control (web):</translation>
    </message>
    <message>
        <source>I/Q de 8 bits (RTL-SDR)</source>
        <translation>8-bit I/Q (RTL-SDR)</translation>
    </message>
    <message>
        <source>La corrección va de -%1 a %1 ppm.</source>
        <translation>The correction goes from -%1 to %1 ppm.</translation>
    </message>
    <message>
        <source>La frecuencia va de %1 a %2 MHz.</source>
        <translation>The frequency goes from %1 to %2 MHz.</translation>
    </message>
    <message>
        <source>La ganancia va de 0 a %1 dB.</source>
        <translation>The gain goes from 0 to %1 dB.</translation>
    </message>
    <message>
        <source>Las muestras por segundo no sirven para ese formato.</source>
        <translation>The samples per second do not suit that format.</translation>
    </message>
    <message>
        <source>Leyendo el archivo %1</source>
        <translation>Reading the file %1</translation>
    </message>
    <message>
        <source>Lo escrito frente a lo que sale al aire:</source>
        <translation>Written against what goes on the air:</translation>
    </message>
    <message>
        <source>Lo que muestra una radio</source>
        <translation>What a radio shows</translation>
    </message>
    <message>
        <source>Los bloques del texto dinámico vuelven a salir al aire</source>
        <translation>The blocks of the dynamic text reach the air again</translation>
    </message>
    <message>
        <source>MPX, 16 bits con signo</source>
        <translation>MPX, signed 16-bit</translation>
    </message>
    <message>
        <source>MPX, coma flotante de 32 bits</source>
        <translation>MPX, 32-bit float</translation>
    </message>
    <message>
        <source>Muestras por segundo:</source>
        <translation>Samples per second:</translation>
    </message>
    <message>
        <source>Nadie escribe en %1; se espera.</source>
        <translation>Nobody writes to %1; waiting.</translation>
    </message>
    <message>
        <source>No escuchar</source>
        <translation>Do not listen</translation>
    </message>
    <message>
        <source>No hay comando que ejecutar.</source>
        <translation>There is no command to run.</translation>
    </message>
    <message>
        <source>No se puede abrir el archivo %1 (%2); se reintenta.</source>
        <translation>Cannot open the file %1 (%2); trying again.</translation>
    </message>
    <message>
        <source>No se recibe RDS</source>
        <translation>No RDS received</translation>
    </message>
    <message>
        <source>No se recibe la emisora</source>
        <translation>The station is not received</translation>
    </message>
    <message>
        <source>RDS recibido</source>
        <translation>RDS received</translation>
    </message>
    <message>
        <source>Receptor USB %1 en %2 MHz</source>
        <translation>USB receiver %1 on %2 MHz</translation>
    </message>
    <message>
        <source>Receptor USB (RTL-SDR)</source>
        <translation>USB receiver (RTL-SDR)</translation>
    </message>
    <message>
        <source>Receptor:</source>
        <translation>Receiver:</translation>
    </message>
    <message>
        <source>Se perdió el receptor USB %1; esperando a que vuelva.</source>
        <translation>The USB receiver %1 was lost; waiting for it to come back.</translation>
    </message>
    <message>
        <source>Se vuelve a recibir RDS</source>
        <translation>RDS is received again</translation>
    </message>
    <message>
        <source>Se vuelve a recibir la emisora</source>
        <translation>The station is received again</translation>
    </message>
    <message>
        <source>Su salida: el MPX en 16 bits con signo, mono (por ejemplo: arecord -D hw:1 -f S16_LE -c 1 -r 192000 -t raw). Se ejecuta sin intérprete de órdenes y se reinicia si termina.</source>
        <translation>Its output: the MPX as signed 16-bit mono (for example: arecord -D hw:1 -f S16_LE -c 1 -r 192000 -t raw). It runs without a shell and is restarted when it ends.</translation>
    </message>
    <message>
        <source>ahora</source>
        <translation>now</translation>
    </message>
    <message>
        <source>con piloto</source>
        <translation>with pilot</translation>
    </message>
    <message>
        <source>distinto</source>
        <translation>different</translation>
    </message>
    <message>
        <source>en el aire</source>
        <translation>on air</translation>
    </message>
    <message>
        <source>hace 10 min</source>
        <translation>10 min ago</translation>
    </message>
    <message>
        <source>ninguna</source>
        <translation>none</translation>
    </message>
    <message>
        <source>nivel %1 dB</source>
        <translation>level %1 dB</translation>
    </message>
    <message>
        <source>no dio datos en %1 s</source>
        <translation>gave no data in %1 s</translation>
    </message>
    <message>
        <source>no se pudo iniciar: %1</source>
        <translation>could not start: %1</translation>
    </message>
    <message>
        <source>pendiente</source>
        <translation>pending</translation>
    </message>
    <message>
        <source>sin RDS</source>
        <translation>no RDS</translation>
    </message>
    <message>
        <source>sin piloto</source>
        <translation>no pilot</translation>
    </message>
    <message>
        <source>sin señal</source>
        <translation>no signal</translation>
    </message>
    <message>
        <source>terminó con el código %1</source>
        <translation>ended with code %1</translation>
    </message>
    <message>
        <source>terminó de forma anormal</source>
        <translation>ended abnormally</translation>
    </message>
    <message>
        <source>Últimos 10 s:</source>
        <translation>Last 10 s:</translation>
    </message>
    <message>
        <source>Texto dinámico:</source>
        <translation>Dynamic text:</translation>
    </message>
    <message>
        <source>Bloques enviados:</source>
        <translation>Blocks sent:</translation>
    </message>
    <message>
        <source>No salieron al aire:</source>
        <translation>Never on the air:</translation>
    </message>
    <message>
        <source>(el último: «%1»)</source>
        <translation>(the last: “%1”)</translation>
    </message>
    <message>
        <source>Ninguna (Configuración...)</source>
        <translation>None (Settings...)</translation>
    </message>
    <message>
        <source>apagado</source>
        <translation>off</translation>
    </message>
    <message>
        <source>el comando se ejecuta sin intérprete de órdenes: no admite |, &amp;, ;, &lt;, &gt; ni paréntesis</source>
        <translation>the command runs without a shell: it takes no |, &amp;, ;, &lt;, &gt; or parentheses</translation>
    </message>
    <message>
        <source>el comando no admite $(...) ni comillas invertidas</source>
        <translation>the command takes no $(...) or backquotes</translation>
    </message>
    <message>
        <source>el comando no se entiende (¿comillas sin cerrar?)</source>
        <translation>the command cannot be read (unclosed quotes?)</translation>
    </message>
    <message>
        <source>No se ejecuta: %1.</source>
        <translation>Not run: %1.</translation>
    </message>
    <message>
        <source>Como máximo %1 mensajes.</source>
        <translation>At most %1 messages.</translation>
    </message>
    <message>
        <source>Como máximo %1 programas.</source>
        <translation>At most %1 programmes.</translation>
    </message>
    <message>
        <source>Mensaje %1: %2</source>
        <translation>Message %1: %2</translation>
    </message>
    <message>
        <source>Programa %1 (%2): %3</source>
        <translation>Programme %1 (%2): %3</translation>
    </message>
    <message>
        <source>Programa %1: %2</source>
        <translation>Programme %1: %2</translation>
    </message>
    <message>
        <source>«%1» debe ser una lista de días, de "Mon" a "Sun".</source>
        <translation>“%1” must be a list of days, "Mon" to "Sun".</translation>
    </message>
    <message>
        <source>«%1» debe ser una lista de objetos.</source>
        <translation>“%1” must be a list of objects.</translation>
    </message>
    <message>
        <source>La programación ya rige, pero no se pudo guardar en el archivo de configuración: se perderá al cerrar el programa.</source>
        <translation>The schedule is in force, but it could not be saved to the settings file: it will be lost when the program closes.</translation>
    </message>
    <message>
        <source>Guardar programación</source>
        <translation>Save the schedule</translation>
    </message>
    <message>
        <source>Descartar cambios</source>
        <translation>Discard changes</translation>
    </message>
    <message>
        <source>Programación guardada.</source>
        <translation>Schedule saved.</translation>
    </message>
    <message>
        <source>Cambios sin guardar.</source>
        <translation>Unsaved changes.</translation>
    </message>
    <message>
        <source>Sin mensajes.</source>
        <translation>No messages.</translation>
    </message>
    <message>
        <source>el dispositivo ya no está</source>
        <translation>the device is gone</translation>
    </message>
    <message>
        <source>otro dispositivo ocupa ahora su nombre</source>
        <translation>another device now stands at its name</translation>
    </message>
    <message>
        <source>el dispositivo colgó la línea</source>
        <translation>the device hung up the line</translation>
    </message>
    <message>
        <source>Vexa RDS ya está en marcha sin ventana con este archivo de configuración (proceso %1), y su ventana no se puede mostrar.</source>
        <translation>Vexa RDS is already running without a window with this settings file (process %1), so its window cannot be shown.</translation>
    </message>
    <message>
        <source>Vexa RDS ya está en marcha sin ventana con este archivo de configuración, como servicio de usuario de systemd («%1», proceso %2), y su ventana no se puede mostrar.</source>
        <translation>Vexa RDS is already running without a window with this settings file, as a systemd user service (“%1”, process %2), so its window cannot be shown.</translation>
    </message>
    <message>
        <source>Su estado: %1</source>
        <translation>Its state: %1</translation>
    </message>
    <message>
        <source>Su estado: %1, o la página %2</source>
        <translation>Its state: %1, or the page %2</translation>
    </message>
    <message>
        <source>Para detenerlo: kill %1</source>
        <translation>To stop it: kill %1</translation>
    </message>
    <message>
        <source>Para detenerlo: systemctl --user stop %1</source>
        <translation>To stop it: systemctl --user stop %1</translation>
    </message>
    <message>
        <source>No hay pantalla para la ventana de Vexa RDS (DISPLAY no está definido). Para usarlo sin ventana, inicie su servicio (systemctl --user start vexa-rds) o defina QT_QPA_PLATFORM=offscreen.</source>
        <translation>There is no screen for the Vexa RDS window (DISPLAY is not set). To use it without a window, start its service (systemctl --user start vexa-rds) or set QT_QPA_PLATFORM=offscreen.</translation>
    </message>
</context>
</TS>
