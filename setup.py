"""The compiled part of the Python package, built by CMake for the interpreter that runs this."""

import glob
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = os.path.dirname(os.path.abspath(__file__))


def version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
        return re.search(r"project\(trevium VERSION ([0-9.]+)", f.read()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        import pybind11

        build = os.path.abspath(self.build_temp)
        subprocess.check_call(["cmake", "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF",
                               "-DPython_EXECUTABLE=" + sys.executable, "-Dpybind11_DIR=" + pybind11.get_cmake_dir()])
        # CMAKE_BUILD_PARALLEL_LEVEL, when set, says how many jobs; every core otherwise.
        jobs = [] if os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") else ["--parallel", str(os.cpu_count() or 1)]
        subprocess.check_call(["cmake", "--build", build, "--target", "_trevium"] + jobs)
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        built = glob.glob(os.path.join(build, "python", "trevium", "_trevium*.so"))
        if len(built) != 1:
            raise RuntimeError("the build left %d modules: %s" % (len(built), built))
        shutil.copyfile(built[0], target)


setup(version=version(), ext_modules=[Extension("trevium._trevium", sources=[])], cmdclass={"build_ext": CMakeBuild})
