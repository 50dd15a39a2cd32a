# Finds the JDK: jni.h for the engine's Java bridge, libjvm and javac for the JVM tests.
# Debian's JDK packages set no JAVA_HOME, so it is taken from the javac on the PATH when unset;
# that keeps the headers, the VM and the compiler of one JDK together.
if(NOT DEFINED ENV{JAVA_HOME} AND NOT DEFINED JAVA_HOME)
  find_program(BLENVIK_JAVAC javac)
  if(BLENVIK_JAVAC)
    file(REAL_PATH "${BLENVIK_JAVAC}" _javac_real)
    get_filename_component(_jdk_bin "${_javac_real}" DIRECTORY)
    get_filename_component(_jdk_home "${_jdk_bin}" DIRECTORY)
    set(ENV{JAVA_HOME} "${_jdk_home}")
  endif()
endif()
find_package(JNI COMPONENTS JVM)
if(NOT JNI_FOUND)
  message(FATAL_ERROR "No JDK found (jni.h, libjvm): run scripts/setup or set JAVA_HOME")
endif()
