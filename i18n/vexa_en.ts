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
</context>
</TS>
